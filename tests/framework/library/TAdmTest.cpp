#include <gtest/gtest.h>

#include <QMetaProperty>

#include "framework/library/TAdm.h"

using namespace zol;
using platform::DataSetState;

TEST(TAdm, AccessComesFromTheThirdAndFourthCharactersOfTheName)
{
    const struct {
        const char* nome;
        int nivel;
        DataSetState estado;
        bool verificar;
        bool permitido;
    } casos[] = {
        {"bt31Salvar", 3, DataSetState::Edit, true, true},
        {"bt31Salvar", 9, DataSetState::Insert, true, true},
        {"bt31Salvar", 2, DataSetState::Edit, true, false},  // level too low
        {"bt31Salvar", 3, DataSetState::Browse, true, false},
        {"bt20Novo", 2, DataSetState::Browse, true, true},
        {"bt20Novo", 5, DataSetState::Browse, true, true},
        {"bt20Novo", 1, DataSetState::Browse, true, false},
        {"bt20Novo", 2, DataSetState::Edit, true, false},
        {"bt01", 0, DataSetState::Inactive, true,
         true},  // any state but browsing counts as editing
        {"bt32Outro", 9, DataSetState::Browse, true, false},  // a state digit other than 0 or 1
        {"bt32Outro", 9, DataSetState::Edit, true, false},
        {"btA1Letra", 9, DataSetState::Edit, false, false},
        {"bt3xLetra", 9, DataSetState::Edit, false, false},
        {"bt1é", 9, DataSetState::Edit, false, false},
        // Sorted before "9" but no digit: Verificar lets them through, access is refused.
        {"bt", 9, DataSetState::Edit, true, false},
        {"bt3", 9, DataSetState::Edit, true, false},
        {"bt/1", 9, DataSetState::Edit, true, false},
        {"bt 0", 9, DataSetState::Browse, true, false},
        {"", 9, DataSetState::Browse, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QString::fromUtf8(c.nome);
        EXPECT_EQ(TAdm::Verificar(nome), c.verificar);
        EXPECT_EQ(TAdm::Nivel_Acesso(c.nivel, nome, c.estado), c.permitido);
        TAdm adm;
        adm.SetNivel(c.nivel);
        EXPECT_EQ(adm.Nivel_Acesso(nome, c.estado), c.permitido);
    }
}

TEST(TAdm, PropertiesAreReadAndWrittenByName)
{
    TAdm adm;
    EXPECT_EQ(adm.Nivel(), 0);
    EXPECT_EQ(adm.Usuario(), 0);
    EXPECT_FALSE(adm.JustificaExclusao());
    EXPECT_FALSE(adm.Log());

    // A screen's stored settings reach the component by property name.
    adm.setProperty("Nivel", 4);
    adm.setProperty("Modulo", QStringLiteral("FIN"));
    adm.setProperty("Usuario", 17);
    adm.setProperty("JustificaExclusao", true);
    adm.setProperty("Log", true);
    EXPECT_EQ(adm.Nivel(), 4);
    EXPECT_EQ(adm.Modulo(), "FIN");
    EXPECT_EQ(adm.Usuario(), 17);
    EXPECT_TRUE(adm.JustificaExclusao());
    EXPECT_TRUE(adm.Log());
    EXPECT_TRUE(adm.Nivel_Acesso("bt41", DataSetState::Edit));
    EXPECT_FALSE(adm.Nivel_Acesso("bt51", DataSetState::Edit));

    QStringList nomes;
    const QMetaObject* meta = adm.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        nomes << QString::fromLatin1(meta->property(i).name());
    EXPECT_EQ(nomes, (QStringList{"Nivel", "Modulo", "Usuario", "JustificaExclusao", "Log"}));

    QObject tela;
    auto* filho = new TAdm(&tela);
    EXPECT_EQ(filho->parent(), &tela);
}
