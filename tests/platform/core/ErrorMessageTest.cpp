#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/library/Exception.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/ftp/FtpClient.h"
#include "platform/ini/IniFile.h"
#include "tests/support/QtPrinters.h"

// The user reads the message of whatever error reached the handler, accents included, and
// whichever layer raised it.
TEST(ErrorMessage, IsTheRaisedTextOfEveryKindOfError)
{
    const QString texto = QStringLiteral("Não foi possível gravar o código \"Ação\" (ç, ã, é, º)");
    const std::vector<std::pair<const char*, std::function<void()>>> erros = {
        {"framework", [&] { throw zol::Exception(texto); }},
        {"dataset", [&] { throw platform::DataSetError(texto); }},
        {"ftp", [&] { throw platform::FtpError(texto); }},
        {"settings file", [&] { throw platform::IniFileError(texto.toStdString()); }},
        {"standard library", [&] { throw std::runtime_error(texto.toStdString()); }},
    };
    for (const auto& [camada, lanca] : erros) {
        try {
            lanca();
            ADD_FAILURE() << camada << ": nothing was raised";
        } catch (const std::exception& erro) {
            EXPECT_EQ(platform::errorMessage(erro), texto) << camada;
        }
    }
}
