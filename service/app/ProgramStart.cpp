#include "service/app/ProgramStart.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "platform/service/ServiceApplication.h"
#include "service/app/ServiceModule.h"
#include "service/settings/ProgramInfo.h"
#include "service/settings/RouterSettings.h"

namespace vardeck {

int runProgram(int argc, char** argv)
{
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);

    if (ExisteParametro(QStringLiteral("cfg"), arguments)) {
        std::fprintf(stderr,
                     "vardeck: a janela de configuração ainda não existe nesta versão; "
                     "edite o arquivo de configuração e execute sem \"cfg\" para o serviço.\n");
        return 2;
    }

    QCoreApplication app(argc, argv);
    const QString executable = QCoreApplication::applicationFilePath();
    std::unique_ptr<ServiceHost> host;
    try {
        host = std::make_unique<ServiceHost>(ServiceFiles::forExecutable(executable));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vardeck: %s\n", e.what());
        return 1;
    }

    TZOLVardeck service(*host);
    platform::ServiceApplication frame({QStringLiteral("ZOLVardeck"), QStringLiteral("ZOL Vardeck"),
                                        QStringLiteral("ZOL"), executable});
    frame.OnStart = [&service] { service.ServiceStart(); };
    frame.OnStop = [&service] { service.ServiceStop(); };
    const int exitCode = frame.Run(arguments.mid(1));
    host.reset();
    return exitCode;
}

}  // namespace vardeck
