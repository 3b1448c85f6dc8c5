#include "framework/library/ImageList.h"

namespace zol {

int TImageList::Add(const QIcon& icon)
{
    icons_.push_back(icon);
    return int(icons_.size()) - 1;
}

QIcon TImageList::Icon(int index) const
{
    return index >= 0 && index < Count() ? icons_[std::size_t(index)] : QIcon();
}

}  // namespace zol
