#pragma once

namespace zol {

// The wait cursor for the life of the object, where there is a screen to show it on.
class TCursorEspera {
public:
    TCursorEspera();
    ~TCursorEspera();
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;

private:
    bool FMostrado = false;
};

}  // namespace zol
