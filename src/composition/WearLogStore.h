#pragma once
// The wear log of one clothing set (KitUsing), rewritten as a whole.
#include <QVariant>
#include <vector>

class WearLogStore {
public:
    // Makes dates the set's wear log in one transaction: the stored rows are read and rewritten in
    // key order, rows are added or deleted to match, and a refusal leaves them as they were
    // (AppError). A date is a QDateTime, or the text of a stored value no date type holds, which is
    // written back unchanged.
    static void Save(int setKey, const std::vector<QVariant>& dates);
};
