#pragma once

namespace zol {

// Start-up and shut-down of the function library, called by the program's main: start-up
// after the application object exists, shut-down before it goes. They count their calls:
// only the first start-up and the matching last shut-down act. Neither opens a file, a
// database or the network, nor starts a thread or a window.
void libraryStartUp();
void libraryShutDown();

class LibraryScope {
public:
    LibraryScope() { libraryStartUp(); }
    ~LibraryScope() { libraryShutDown(); }
    LibraryScope(const LibraryScope&) = delete;
    LibraryScope& operator=(const LibraryScope&) = delete;
};

}  // namespace zol
