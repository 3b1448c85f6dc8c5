#pragma once

#include "platform/dataset/BlobFields.h"
#include "platform/dataset/TextFields.h"

namespace zol {

// The field classes a table makes for the dictionary's texts ("ftString", "ftGUID") and
// binaries ("ftBlob"): they know their place in the dictionary, and a field whose mask is
// "*!" keeps its value in upper case (see TTB).
class TZOLWideStringField : public platform::StringField {
public:
    int PosTabela = -1;
    int PosCampo = -1;
    bool Maiusculo = false;
    bool PassandoPeloValidate = false;  // the field is upper-casing its own value
};

class TZOLBlobField : public platform::BlobField {
public:
    int PosTabela = -1;
    int PosCampo = -1;
    bool Maiusculo = false;
    bool PassandoPeloValidate = false;
};

}  // namespace zol
