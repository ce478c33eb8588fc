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

// The same for lists whose role 0 gives a new handle object on every read: two reads of one row never compare
// equal, so the check that the rows beside an insertion or removal kept their data is left out too.
inline std::unique_ptr<QAbstractItemModelTester> handleListModelTester(QAbstractItemModel *model) {
    QTest::failOnWarning(QRegularExpression(QStringLiteral(
        "^FAIL! (?!variant\\.canConvert<QString>\\(\\)|Compared values are not the same:\\s+Actual \\(model->data)")));
    return std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
}
