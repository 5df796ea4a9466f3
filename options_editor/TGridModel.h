#pragma once

#include <QHash>
#include <QIdentityProxyModel>
#include <QImage>
#include <QPointer>
#include <functional>

class TDataset;
class TDatasetModel;

// What a grid of the editor shows of a dataset model: its own column
// captions, PNG blobs as pictures, and id columns as the name (and picture)
// of the row they point to in another dataset, while editing the id. New
// rows go to the end and are written once their required fields are filled,
// so a row begun in another column than the name is not lost; the grid may
// also be read-only. LastError tells why the last edit was refused.
class TGridModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    struct TColumn
    {
        TColumn(QString aCaption, bool aPicture = false, TDataset* aLookup = nullptr,
                QString aLookupPicture = QString())
            : Caption(std::move(aCaption)), Picture(aPicture), Lookup(aLookup),
              LookupPicture(std::move(aLookupPicture))
        {
        }
        QString Caption;
        bool Picture;
        // Lookup: the dataset the id points into (by "id", showing "name").
        TDataset* Lookup;
        QString LookupPicture; // a blob field of that dataset; empty: none
    };

    // The role that gives a lookup column's id (EditRole gives it as well).
    static constexpr int IdRole = Qt::UserRole + 1000;

    // aSource must show the dataset's fields in the order of aColumns.
    TGridModel(TDatasetModel* aSource, QList<TColumn> aColumns, bool aReadOnly,
               QObject* aParent = nullptr);

    TDataset* Dataset() const;
    const TColumn& Column(int aColumn) const { return FColumns[aColumn]; }
    QString LastError() const { return FLastError; }
    // A value of the row shown at aRow, by field name; null when none.
    QVariant Value(int aRow, const QString& aFieldName) const;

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

signals:
    // An edit, insert or delete was refused; the message says why.
    void ErrorOccurred(const QString& aMessage);

private:
    // Runs aOperation; a database error becomes LastError and ErrorOccurred.
    bool Attempt(const std::function<void()>& aOperation);
    void Fail(const QString& aMessage);
    bool SetPendingValue(const QModelIndex& aIndex, const QVariant& aValue);

    QPointer<TDatasetModel> FSource;
    QList<TColumn> FColumns;
    bool FReadOnly;
    QString FLastError;
    mutable QHash<QByteArray, QImage> FPictures;
};
