#pragma once

#include <QDateTime>
#include <QStyledItemDelegate>

// One part of a date-and-time column of a grid: the date or the time. Two
// columns of the same field can so show and edit it side by side; each edits
// only its own part and keeps the other. The date editor's calendar has the
// buttons Clear (empties the field), Now (the current date and time) and
// Today (today's date, the time kept).
class TTimestampPartDelegate : public QStyledItemDelegate
{
public:
    enum TPart
    {
        tpDate,
        tpTime
    };

    static constexpr char DateFormat[] = "yyyy-MM-dd";
    static constexpr char TimeFormat[] = "HH:mm:ss";

    explicit TTimestampPartDelegate(TPart aPart, QObject* aParent = nullptr);

    TPart Part() const { return FPart; }
    // aTimestamp with aPart taken from aValue. A timestamp without a date
    // (empty, or text that is no date) takes today's date, or midnight.
    static QDateTime Merge(TPart aPart, const QVariant& aTimestamp, const QDateTime& aValue);

    // The text the cell shows: its part of the stored value, whatever text
    // the model gives for display.
    QString CellText(const QModelIndex& aIndex) const;

    QString displayText(const QVariant& aValue, const QLocale& aLocale) const override;
    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem& aOption,
                          const QModelIndex& aIndex) const override;
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override;
    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                      const QModelIndex& aIndex) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* aOption, const QModelIndex& aIndex) const override;

private:
    TPart FPart;
};
