#pragma once

#include "TDataset.h"

class TSearchCache;

// The search cache's rows as a read-only dataset (the module's search
// dataset, shown by the search results window): every row of the cache, or
// the rows a search text finds, in the results order, with the columns of
// the cache table. The rows come from the cache's memory and each is read
// only when shown, so opening a search of thousands of rows copies nothing.
class TSearchDataset : public TDataset
{
    Q_OBJECT

public:
    explicit TSearchDataset(QObject* aParent = nullptr);

    // While the cache builds its rows in the background, the dataset shows
    // none (Waiting), and what it was opened on once they are ready (then
    // RowsArrived): no search holds the program up until then.
    void SetSearchCache(TSearchCache* aCache);
    TSearchCache* SearchCache() const { return FCache; }

    // What the next open shows: every row, or the rows that aText finds
    // (none for an empty text). Closes the dataset.
    void ShowAllRows();
    void SetSearchText(const QString& aText);
    bool ShowsAllRows() const { return FAllRows; }
    const QString& SearchText() const { return FText; }

    // Distinct names among the rows of the last open.
    int NameCount() const { return int(FNameStarts.size()); }
    // The row where each name's run begins (the rows come ordered by name).
    const std::vector<quint32>& NameStarts() const { return FNameStarts; }

    bool ReadOnly() const override { return true; }
    // Opened before the cache's rows were ready: it shows none until they are.
    bool Waiting() const { return FWaiting; }

signals:
    // The rows came after an open that found them not ready; the dataset
    // shows them now.
    void RowsArrived();

protected:
    TDatasetRows FetchRows() override;
    void LoadRow(TRow& aRow) const override;

private:
    TSearchCache* FCache = nullptr;
    bool FAllRows = true;
    QString FText;
    std::vector<quint32> FNameStarts;
    quint64 FGeneration = 0; // of the cache's rows when they were found
    bool FWaiting = false;   // opened before the rows were ready
};
