#pragma once

#include <memory>

#include "framework/data/Connection.h"
#include "framework/data/DatabaseKind.h"
#include "platform/ini/IniFile.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingSqlDriver.h"
#include "tests/support/framework/DataTestUtil.h"

namespace datatest {

// A framework connection of a kind the tests cannot start (SQL Server, Oracle), on a driver
// that records each statement it is sent and answers from a script.
class RecordedConnection {
public:
    explicit RecordedConnection(zol::TTipoBanco tipo)
    {
        platform::IniFile ini(inst.aliasFile());
        ini.WriteString("ERP", "TipoBanco", zol::TipoBancoToStr(tipo));
        ini.WriteString("ERP", "Hostname", "servidor");
        ini.WriteString("ERP", "DataBase", "erp");
        ini.WriteString("ERP", "User_Name", "sa");
        conexao.set_Alias("ERP");
        conexao.set_CarregarTabelasSistema(false);
    }

    QStringList texts() const { return recording->texts(); }

    Installation inst;
    std::shared_ptr<testsupport::SqlRecording> recording =
        std::make_shared<testsupport::SqlRecording>();
    testsupport::RecordingPresenter presenter;
    platform::Hook<zol::SqlConnectionFactory>::Installation driver =
        zol::sqlConnectionFactoryHook().install([this](const zol::TAlias&, const QString& nome) {
            return testsupport::addRecordingDatabase(nome, recording);
        });
    zol::TConnection conexao;
};

}  // namespace datatest
