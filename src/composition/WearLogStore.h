#pragma once
// The wear log of one clothing set (KitUsing), rewritten as a whole.
#include <QVariant>
#include <vector>

class Recordset;

class WearLogStore {
public:
    // Opens the set's wear log, oldest first (a failure is reported and leaves rs closed).
    static void Open(Recordset& rs, int setKey);
    // Makes dates the set's wear log in one transaction: the stored rows are read and rewritten in
    // key order, rows are added or deleted to match, and a refusal leaves them as they were
    // (AppError). A date is a QDateTime, or the text of a stored value no date type holds, which is
    // written back unchanged.
    static void Save(int setKey, const std::vector<QVariant>& dates);
};
