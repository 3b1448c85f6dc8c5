// The link of a control bound to one field: when the control shows the value again, when
// its change reaches the field, and when the change is refused.

#include <gmock/gmock.h>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDataLink.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::people;

namespace {

// A control's side of the link: what it shows and what the user typed into it.
struct Controle {
    explicit Controle(FieldDataLink& link) : link(link)
    {
        link.onDataChange = [this] {
            ++mostrou;
            texto = this->link.field() ? this->link.field()->asString() : QString();
        };
        link.onUpdateData = [this] { this->link.field()->setAsString(texto); };
    }
    void digita(const QString& novo)
    {
        if (link.edit()) {
            texto = novo;
            link.modified();
        }
    }
    FieldDataLink& link;
    QString texto;
    int mostrou = 0;
};

TEST(FieldDataLink, FollowsTheRecordAndWritesTheUsersChangeOnce)
{
    auto ds = people({"1|Ana", "2|Bia"});
    DataSource source(ds.get());
    FieldDataLink link;
    Controle controle(link);
    link.setFieldName("NOME");
    link.bind(&source);
    EXPECT_EQ(controle.texto, "Ana");
    ASSERT_NE(link.field(), nullptr);

    ds->next();
    EXPECT_EQ(controle.texto, "Bia");

    controle.digita("Beatriz");
    EXPECT_EQ(ds->state(), DataSetState::Edit) << "the user's change starts the edit";
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Bia");
    ds->post();  // the pending change is written before the post
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Beatriz");
    EXPECT_FALSE(link.isModified());

    // Another field's change does not disturb the control; its own field's does.
    ds->edit();
    const int antes = controle.mostrou;
    ds->fieldByName("SALDO").setAsFloat(3);
    EXPECT_EQ(controle.mostrou, antes);
    ds->fieldByName("NOME").setAsString("B.");
    EXPECT_EQ(controle.texto, "B.");
    ds->cancel();
    EXPECT_EQ(controle.texto, "Beatriz");
}

TEST(FieldDataLink, RefusesWhatMayNotBeWritten)
{
    auto ds = people({"1|Ana"});
    DataSource source(ds.get());
    FieldDataLink link;
    Controle controle(link);
    link.setFieldName("NOME");
    link.bind(&source);

    link.setReadOnly(true);
    controle.digita("X");
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    link.setReadOnly(false);

    source.setAutoEdit(false);
    controle.digita("X");
    EXPECT_EQ(ds->state(), DataSetState::Browse) << "browsing without automatic editing";
    source.setAutoEdit(true);

    ds->fieldByName("NOME").setReadOnly(true);
    EXPECT_FALSE(link.canModify());
    ds->fieldByName("NOME").setReadOnly(false);

    link.setFieldName("NAO_EXISTE");
    EXPECT_EQ(link.field(), nullptr);
    EXPECT_FALSE(link.edit());
}

TEST(FieldDataLink, FindsItsFieldAgainWhenTheDatasetReopens)
{
    auto ds = people({"1|Ana"});
    DataSource source(ds.get());
    FieldDataLink link;
    Controle controle(link);
    int ativacoes = 0;
    link.onActiveChange = [&] { ++ativacoes; };
    link.setFieldName("NOME");
    link.bind(&source);
    ds->close();
    EXPECT_EQ(link.field(), nullptr);
    EXPECT_EQ(controle.texto, "");
    ds->open();
    ASSERT_NE(link.field(), nullptr);
    EXPECT_EQ(link.field()->dataSet(), ds.get());
    EXPECT_EQ(ativacoes, 3) << "bound, closed, opened";

    auto outro = people({"9|Zeca"});
    DataSource outraFonte(outro.get());
    link.bind(&outraFonte);
    EXPECT_EQ(controle.texto, "Zeca") << "another data source, another field";
}

}  // namespace
