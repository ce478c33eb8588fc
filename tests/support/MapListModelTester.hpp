#pragma once

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QTest>
#include <memory>

// A QAbstractItemModelTester for lists whose role 0 (Qt::DisplayRole) gives each entry as a whole map: its
// findings fail the running test, except the one that asks for text in that role.
inline std::unique_ptr<QAbstractItemModelTester> mapListModelTester(QAbstractItemModel *model) {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^FAIL! (?!variant\\.canConvert<QString>\\(\\))")));
    return std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
}
