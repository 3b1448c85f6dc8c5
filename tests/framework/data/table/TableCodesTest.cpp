// The unique text codes a table hands out (the counters of TGENERAT are tested with the
// tables that use them, in CodesTest).

#include <gtest/gtest.h>

#include "framework/data/table/TableCodes.h"

using namespace zol;

namespace {

TEST(TableCodes, UniqueCodesOnlyGrow)
{
    TCodigosTabela codigos;
    QString anterior = codigos.novoCodigoGUID();
    EXPECT_EQ(anterior.size(), 15);
    for (int i = 0; i < 200; ++i) {
        const QString codigo = codigos.novoCodigoGUID();
        EXPECT_GT(codigo, anterior) << "drawn in the same instant, and still greater";
        anterior = codigo;
    }
}

}  // namespace
