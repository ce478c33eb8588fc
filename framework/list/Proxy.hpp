#pragma once

#include <QAbstractListModel>

// Base of every list model shown to QML: a count that follows insertions, removals and resets.
class Proxy : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ getCount NOTIFY countChanged)
    Q_PROPERTY(int length READ getCount NOTIFY countChanged)
public:
    explicit Proxy(QObject *parent = nullptr);

    Q_INVOKABLE [[nodiscard]] virtual int getCount() const;
    Q_INVOKABLE virtual bool remove(QObject *itemToRemove);
    Q_INVOKABLE virtual void clearData();

signals:
    void countChanged();
};
