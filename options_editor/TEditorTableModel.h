#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QPointer>

class TEditorTable;

// The item model of a reference table for a grid. A lookup column shows the
// name of the row its id names in another table (with that row's picture)
// and edits the id; a picture column shows its PNG blob; the model may be
// read-only. Edits that the table refuses are not taken; the reason is kept
// in LastError.
class TEditorTableModel : public QAbstractTableModel
{
public:
    struct TColumn
    {
        TColumn(QString aCaption, QString aColumnName, bool aPicture = false,
                TEditorTable* aLookupTable = nullptr, QString aLookupName = QStringLiteral("name"),
                QString aLookupPicture = QString())
            : Caption(std::move(aCaption)), ColumnName(std::move(aColumnName)), Picture(aPicture),
              LookupTable(aLookupTable), LookupName(std::move(aLookupName)),
              LookupPicture(std::move(aLookupPicture))
        {
        }
        QString Caption;
        QString ColumnName;
        bool Picture;
        // Lookup: the table the id points into, and what it shows from there.
        TEditorTable* LookupTable;
        QString LookupName;
        QString LookupPicture; // empty: none
    };

    // The role that gives a lookup column's id (EditRole gives it as well).
    static constexpr int IdRole = Qt::UserRole + 1;

    TEditorTableModel(TEditorTable* aTable, QList<TColumn> aColumns, bool aReadOnly,
                      QObject* aParent = nullptr);

    TEditorTable* Table() const { return FTable; }
    const TColumn& Column(int aColumn) const { return FColumns[aColumn]; }
    QString LastError() const { return FLastError; }

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue,
                 int aRole = Qt::EditRole) override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation,
                        int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    bool insertRows(int aRow, int aCount, const QModelIndex& aParent = QModelIndex()) override;
    bool removeRows(int aRow, int aCount, const QModelIndex& aParent = QModelIndex()) override;

    // The PNG bytes as a picture, decoded once per distinct blob.
    QImage Picture(const QByteArray& aPng) const;

private:
    int TableColumn(int aColumn) const;

    QPointer<TEditorTable> FTable;
    QList<TColumn> FColumns;
    QList<int> FTableColumns;
    bool FReadOnly;
    QString FLastError;
    mutable QHash<QByteArray, QImage> FPictures;
};
