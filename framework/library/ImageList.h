#pragma once

#include <QIcon>
#include <vector>

namespace zol {

// A list of pictures by index, as buttons and menus name theirs (the grid's navigator
// buttons, its menu items).
class TImageList {
public:
    int Add(const QIcon& icon);   // its index
    QIcon Icon(int index) const;  // a null icon for an index the list does not have
    int Count() const { return int(icons_.size()); }

private:
    std::vector<QIcon> icons_;
};

}  // namespace zol
