/*
 * Runs validators for Brazilian taxpayer numbers, states, postal codes, fiscal codes and state
 * registrations over inputs they must accept or refuse. The table-driven tests stream the input
 * into the failure text, so a broken case names itself. State registrations are tested at two
 * levels: ConsisteInscricaoEstadual answers with a status code, and VerificaIE reduces the outcome
 * to true or false and, on request, explains a failure in a dialog. Only that last test creates a
 * RecordingPresenter, since it is the one that reads dialogs back.
 */
#include <gtest/gtest.h>

#include "framework/library/StateRegistration.h"
#include "framework/library/Validators.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

// VCGC and VCPF accept an empty string but VerificaCPF_CNPJ refuses it, so swapping one for the
// other changes what a blank field does.
TEST(Validators, CnpjAndCpf)
{
    // For 11222333000181 the first twelve digits, weighted 5,4,3,2,9,8,7,6,5,4,3,2, add up to 102;
    // the remainder by 11 is 3, so the first check digit is 11 - 3 = 8. With that 8 included the
    // second sum is 120, remainder 10, digit 1. The base 112223330000 adds up to 100, remainder 1,
    // and since 11 - 1 = 10 does not fit in one digit, 0 is used. The input must be bare digits:
    // the punctuated form is refused.
    const std::pair<const char*, bool> cnpj[] = {
        {"", true},
        {"11222333000181", true},
        {"11444777000161", true},
        {"11222333000009", true},  // first remainder 1: first check digit 0
        {"11222333000109", false},
        {"11222333000182", false},
        {"11.222.333/0001-81", false},
        {"1122233300018x", false},  // a letter is a wrong digit, not an error
        {"112223330001", false},
    };
    for (const auto& [numero, esperado] : cnpj)
        EXPECT_EQ(VCGC(numero), esperado) << numero;

    // For 52998224725 the weights 10 down to 2 give 295, remainder 9 by 11, digit 2; the second
    // round, 11 down to 2, gives 347, remainder 6, digit 5. As with VCGC, punctuation makes the
    // number invalid.
    const std::pair<const char*, bool> cpf[] = {
        {"", true},
        {"52998224725", true},
        {"11144477735", true},
        {"52998224724", false},
        {"111.444.777-35", false},
        {"5299822472a", false},
        {"5299822472", false},
    };
    for (const auto& [numero, esperado] : cpf)
        EXPECT_EQ(VCPF(numero), esperado) << numero;

    EXPECT_FALSE(VerificaCPF_CNPJ(""));
    // One function serves both kinds: the 11-digit CPF and the 14-digit CNPJ pass here, and "123"
    // below fits neither length.
    EXPECT_TRUE(VerificaCPF_CNPJ("52998224725"));
    EXPECT_TRUE(VerificaCPF_CNPJ("11222333000181"));
    EXPECT_FALSE(VerificaCPF_CNPJ("11222333000182"));
    EXPECT_FALSE(VerificaCPF_CNPJ("123"));

    // Weights 3,2,9,8,7,6,5,4,3,2 over the first ten digits give 149, remainder 6 by 11, so the
    // check digit must be 5 and the next line's 6 fails.
    EXPECT_TRUE(VPIS("12056412545"));
    EXPECT_FALSE(VPIS("12056412546"));
    EXPECT_FALSE(VPIS("1205641254x"));
}

// VESTADO and VerificaUF are not interchangeable: the first ignores case, takes "FN" and lets an
// empty or partial text through, while the second is case-sensitive and refuses "FN".
TEST(Validators, UnitsAndPostalCodes)
{
    EXPECT_TRUE(VESTADO(""));
    EXPECT_TRUE(VESTADO("sp"));
    EXPECT_TRUE(VESTADO("FN"));
    EXPECT_TRUE(VESTADO("S"));  // occurs at an odd position
    // Passing means being found in a run of joined two-letter codes at an odd position, counted
    // from 1, so two neighbouring codes pass together. "PM" below straddles the same two codes and
    // starts on an even position.
    EXPECT_TRUE(VESTADO("SPMG"));
    EXPECT_FALSE(VESTADO("PM"));  // first found at an even position
    EXPECT_FALSE(VESTADO("XX"));
    EXPECT_TRUE(VerificaUF("SP"));
    EXPECT_TRUE(VerificaUF("EX"));
    EXPECT_FALSE(VerificaUF("sp"));
    EXPECT_FALSE(VerificaUF("FN"));

    // The hyphen is optional but all eight digits are needed. Ranges may overlap, as 70000-000
    // belongs to both DF and GO, and the pairs around 01000-000 and 69300-000 pin where one range
    // ends and another begins.
    struct Case {
        const char* cep;
        const char* uf;
        bool esperado;
    } ceps[] = {
        {"01000-000", "SP", true},  {"01000-000", "RJ", false}, {"70000-000", "DF", true},
        {"70000-000", "GO", true},  {"01000000", "SP", true},   {"01000", "SP", false},
        {"01000-000", "XX", false}, {"", "SP", false},          {"69300-000", "RR", true},
        {"69300-000", "AM", false}, {"69400-000", "AM", true},  {"ab000-000", "SP", false},
        {"99999-999", "RS", true},  {"00999-999", "SP", false}, {"78900-000", "RO", true},
    };
    for (const Case& c : ceps)
        EXPECT_EQ(VerificaCEP(c.cep, c.uf), c.esperado) << c.cep << " " << c.uf;
}

TEST(Validators, FiscalCodes)
{
    EXPECT_TRUE(VerificaCFOP(5102));
    EXPECT_FALSE(VerificaCFOP(5100));
    // Counting the accepted codes from 1000 to 7999 guards the whole table: a code added or
    // dropped by accident moves the total away from 545, even if no single case above names it.
    int cfops = 0;
    for (int c = 1000; c < 8000; ++c)
        cfops += VerificaCFOP(c) ? 1 : 0;
    EXPECT_EQ(cfops, 545);
    EXPECT_TRUE(VerificaCFOPRetorno("6925"));
    EXPECT_TRUE(VerificaCFOPRetorno("5902"));
    EXPECT_FALSE(VerificaCFOPRetorno("5102"));

    EXPECT_TRUE(VerificaCST("041"));
    EXPECT_FALSE(VerificaCST("045"));
    EXPECT_TRUE(VerificaCST("101"));
    EXPECT_TRUE(VerificaCST("890"));
    EXPECT_FALSE(VerificaCST("990"));
    int csts = 0;
    // Padding to three characters matters because the code is text with a significant leading
    // zero: 41 has to be tried as "041".
    for (int c = 0; c < 1000; ++c)
        csts += VerificaCST(QString::number(c).rightJustified(3, '0')) ? 1 : 0;
    EXPECT_EQ(csts, 100);
    EXPECT_TRUE(VerificaCSO("101"));
    EXPECT_FALSE(VerificaCSO("104"));

    // The flag chooses which set of codes applies: "49" and "05" pass with false and fail with
    // true.
    EXPECT_TRUE(VerificaCST_IPI(false, "49"));
    EXPECT_FALSE(VerificaCST_IPI(true, "49"));
    EXPECT_TRUE(VerificaCST_IPI(true, "99"));
    EXPECT_TRUE(VerificaCST_IPI(false, "05"));
    EXPECT_FALSE(VerificaCST_IPI(true, "05"));

    // A number passes only when it is not zero, which is why "0,00" fails and "18,00" passes;
    // letter codes are matched with their case.
    EXPECT_FALSE(VerificaSitTributaria("0,00"));
    EXPECT_TRUE(VerificaSitTributaria("18,00"));
    EXPECT_TRUE(VerificaSitTributaria("ISS"));
    EXPECT_TRUE(VerificaSitTributaria("F"));
    EXPECT_FALSE(VerificaSitTributaria("iss"));  // neither a code nor a number: not an error
}

// Registrations from the states' published examples and from registers in use, with one
// changed check digit (or a wrong prefix or length) for each.
TEST(StateRegistration, ChecksEachStatesRules)
{
    // Several states have more than one layout, so their rows mix lengths: BA has 8 and 9 digits,
    // RO 9 and 14, TO 11 and 9. Some entries keep their punctuation to show that it is ignored. GO
    // accepts both 110944020 and 110944021, an exception where the same eight digits take either
    // check digit.
    const std::pair<const char*, QStringList> validas[] = {
        {"AC", {"01.004.823/001-12", "0102190200165", "0100662000133"}},
        {"AL", {"240000048", "241065550", "246014342"}},
        {"AP", {"030123459", "030380340", "030317541", "030131818"}},
        {"AM", {"042933684", "041330188", "04.220.162-4"}},
        {"BA", {"123456-63", "612345-57", "41902653", "09874624", "1000003-06"}},
        {"CE", {"06000001-5", "063873770", "069108595"}},
        {"DF", {"07300001001-09", "0732709900174", "0824761500136"}},
        {"ES", {"082376123", "082585300"}},
        {"GO", {"10.987.654-7", "103450599", "104555270", "110944020", "110944021"}},
        {"MA", {"120000385", "121498298"}},
        {"MT", {"0013000001-9", "00133337413", "130000019"}},
        {"MS", {"283370645", "283235560"}},
        {"MG", {"062.307.904/0081", "2615950220092", "0620297160299"}},
        {"PA", {"15-999999-5", "151925941", "751234567"}},
        {"PB", {"06000001-5", "161435947"}},
        {"PR", {"123.45678-50", "4100161414", "1011473551"}},
        {"PE", {"0321418-40", "18.1.001.0000004-9", "027693368", "18171203059328"}},
        {"PI", {"012345679", "194010406"}},
        {"RJ", {"99.999.99-3", "78890169", "78205350"}},
        {"RN", {"20.040.040-1", "20.0.040.040-0", "200887890", "2074337760"}},
        {"RS", {"224/3658792", "0240130111", "0962003670"}},
        {"RO", {"101.62521-3", "0000000062521-3", "00000001656554"}},
        {"RR", {"24006628-1", "240151303", "240003910"}},
        {"SC", {"251.040.852", "255830696"}},
        {"SP", {"110.042.490.114", "P-01100424.3/002", "692015742119", "P045274182118"}},
        {"SE", {"27123456-3", "271126973"}},
        {"TO", {"29010227836", "290021014", "293742782"}},
    };
    for (const auto& [uf, numeros] : validas) {
        for (const QString& numero : numeros)
            EXPECT_EQ(ConsisteInscricaoEstadual(numero, uf), ieValida)
                << uf << " " << numero.toStdString();
    }

    // Each row breaks a different rule of its state. For SP, 110042490115 alters the last digit
    // and 110042491114 the ninth, the two check digits of that layout. GO's 110944022 shows that
    // its exception stops at 0 and 1.
    const std::pair<const char*, QStringList> invalidas[] = {
        {"AC", {"0100482300113", "0200482300112"}},
        {"AL", {"240000049", "2400000480"}},
        {"AP", {"030123458", "040123459"}},
        {"AM", {"042933681"}},
        {"BA", {"12345664", "41902652", "1000003-07"}},
        {"CE", {"060000016"}},
        {"DF", {"0730000100108", "0930000100109"}},
        {"ES", {"082376121"}},
        {"GO", {"109876548", "309876547", "110944022"}},
        {"MA", {"120000386", "130000385"}},
        {"MT", {"00130000018", "001300000190"}},
        {"MS", {"283370641", "293370645"}},
        {"MG", {"0623079040082", "0623079040091"}},
        {"PA", {"159999994", "801234565"}},
        {"PB", {"060000016"}},
        {"PR", {"1234567851", "1234567860"}},
        {"PE", {"032141841", "18100100000048"}},
        {"PI", {"012345678"}},
        {"RJ", {"99999994"}},
        {"RN", {"200400402", "210400401"}},
        {"RS", {"2243658793"}},
        {"RO", {"101625214", "00000000625214"}},
        {"RR", {"240066282", "250066281"}},
        {"SC", {"251040853"}},
        {"SP", {"110042490115", "110042491114", "P011004244002", "P111004243002"}},
        {"SE", {"271234564"}},
        {"TO", {"29010227837", "29040227836", "290021015"}},
    };
    for (const auto& [uf, numeros] : invalidas) {
        for (const QString& numero : numeros)
            EXPECT_EQ(ConsisteInscricaoEstadual(numero, uf), ieInvalida)
                << uf << " " << numero.toStdString();
    }

    // The unit is matched without regard to case, and "ISENTO" counts as a valid registration
    // although it holds no digits.
    EXPECT_EQ(ConsisteInscricaoEstadual("110042490114", "sp"), ieValida);
    EXPECT_EQ(ConsisteInscricaoEstadual("ISENTO", "MG"), ieValida);
    EXPECT_EQ(ConsisteInscricaoEstadual("110042490114", "XX"), ieUFDesconhecida);
    EXPECT_EQ(ConsisteInscricaoEstadual("110042490114", ""), ieUFDesconhecida);
    EXPECT_EQ(ConsisteInscricaoEstadual("", "SP"), ieNaoInformada);
    // Punctuation alone is treated like an empty number, which gives "not informed" instead of
    // "invalid".
    EXPECT_EQ(ConsisteInscricaoEstadual("...", "SP"), ieNaoInformada);
}

TEST(StateRegistration, VerificaIEExplainsOnlyWhenAsked)
{
    // The presenter is never passed to VerificaIE; it has to exist before the calls so that the
    // dialogs end up in its list. A valid number shows nothing even with the flag set, and
    // failures stay silent without it.
    testsupport::RecordingPresenter presenter;
    EXPECT_TRUE(VerificaIE("110.042.490-114", "SP", true));
    EXPECT_FALSE(VerificaIE("110042490115", "SP", false));
    EXPECT_FALSE(VerificaIE("110042490114", "XX", false));
    EXPECT_TRUE(presenter.shown.isEmpty());

    // The last case blames the registration rather than the unit, although
    // ConsisteInscricaoEstadual reports an unknown unit for the same pair.
    struct Case {
        const char* inscricao;
        const char* uf;
        const char* mensagem;
    } cases[] = {
        {"110042490115", "SP", "Inscrição inválida para SP"},
        {"110042490114", "XX", "UF incorreto ou não informado."},
        {"", "SP", "IE incorreto ou não informado"},
        {"110042490114", "", "IE incorreto ou não informado"},  // an empty unit passes VESTADO
    };
    for (const Case& c : cases) {
        // Cleared in each round so that the size check below counts the dialogs of this case
        // alone.
        presenter.shown.clear();
        EXPECT_FALSE(VerificaIE(c.inscricao, c.uf, true));
        // Fatal on purpose: the next lines index the first dialog, which must exist.
        ASSERT_EQ(presenter.shown.size(), 1);
        EXPECT_EQ(presenter.shown[0].dialogo.pTexto, c.mensagem);
        EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "Informação");
    }
}
