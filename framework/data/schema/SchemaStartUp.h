#pragma once

namespace zol {

// Puts the deletion's table log and the physical lookup push behind every table of the
// process (the table layer does without them until then). Called by the program's start-up
// after the library's; repeating it changes nothing. Shut-down takes them away again.
void schemaStartUp();
void schemaShutDown();

}  // namespace zol
