#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace zol {

// One part of what the user typed in the find panel: a text a row must show (or must not),
// anywhere among the columns shown or in one column only.
struct FindTerm {
    enum class Kind { Wanted, Required, Excluded };
    QString text;
    Kind kind = Kind::Wanted;
    int column = -1;  // the column it is limited to; -1: any column shown
};

// The terms of a find text. Without the extended syntax every word separated by blanks is a
// term a row must show. With it:
//   "two words"  a phrase, kept whole;
//   +word        a term the row must show (as every plain word must);
//   -word        a term the row must not show;
//   Caption:word a term limited to the column of that caption (or field name, letter case
//                ignored; "Two words":x for a caption with blanks); a name that is no
//                column's leaves the text whole ("10:30" is searched as it stands).
// The prefixes combine: -Cidade:"Boa Vista". columnOf answers the column of a name, -1 for
// none.
std::vector<FindTerm> parseFindText(const QString& text, bool extendedSyntax,
                                    const std::function<int(const QString& name)>& columnOf);

}  // namespace zol
