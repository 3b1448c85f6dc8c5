#include <gtest/gtest.h>

#include "framework/data/DS.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

namespace {

TEST(FrameworkDataSource, ControlsDoNotStartEditing)
{
    platform::ClientDataSet tabela;
    tabela.fieldDefs().add("NOME", platform::FieldType::String, 20);
    tabela.createDataSet();
    tabela.appendRecord({QStringLiteral("Ana")});
    zol::TDS ds(&tabela);
    EXPECT_FALSE(ds.autoEdit());
    ds.edit();  // what a bound control does when the user types
    EXPECT_EQ(tabela.state(), platform::DataSetState::Browse);

    platform::DataSource comum(&tabela);
    comum.edit();
    EXPECT_EQ(tabela.state(), platform::DataSetState::Edit);
}

}  // namespace
