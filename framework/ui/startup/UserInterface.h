#pragma once

namespace zol {

// Start-up and shut-down of the framework's user interface, called by a widget program's
// main after the library's start-up and before its shut-down. Start-up makes the standard
// dialog texts Portuguese, puts the framework's windows behind the library (its message
// dialog and wait window, the HTML editor of its e-mail routines, the tables' standard and
// advanced search windows and the grid's pictures) and makes the framework's components
// known to scripts. Counted like the library's: only the first start-up and the matching
// last shut-down act.
void userInterfaceStartUp();
void userInterfaceShutDown();

class UserInterfaceScope {
public:
    UserInterfaceScope() { userInterfaceStartUp(); }
    ~UserInterfaceScope() { userInterfaceShutDown(); }
    UserInterfaceScope(const UserInterfaceScope&) = delete;
    UserInterfaceScope& operator=(const UserInterfaceScope&) = delete;
};

}  // namespace zol
