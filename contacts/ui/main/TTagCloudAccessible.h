#pragma once

#include <QAccessibleWidget>
#include <vector>

class TTagCloud;

// What assistive tools see of the tag cloud: a list whose children are its
// words (TTagWordAccessible), each named by its tag and placed where it is
// drawn, so that a screen reader reads the cloud and can press a word.
class TTagCloudAccessible : public QAccessibleWidget
{
public:
    explicit TTagCloudAccessible(TTagCloud* aCloud);
    ~TTagCloudAccessible() override;

    // Makes every tag cloud answer with this interface; once per program.
    static void Install();

    int childCount() const override;
    QAccessibleInterface* child(int aIndex) const override;
    int indexOfChild(const QAccessibleInterface* aChild) const override;
    QAccessibleInterface* childAt(int aX, int aY) const override;

private:
    TTagCloud* Cloud() const;

    // Registered word interfaces by word index, made when first asked for;
    // a word interface whose index is beyond the words is invalid.
    mutable std::vector<QAccessible::Id> FWordIds;
};
