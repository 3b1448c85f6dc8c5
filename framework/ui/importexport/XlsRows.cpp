// The rows of an Excel 97-2003 workbook (.xls), read through libfreexl.

#include <freexl.h>

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <new>

#include "framework/library/Exception.h"
#include "framework/ui/importexport/SpreadsheetImport.h"
#include "platform/core/IsolatedCall.h"

namespace zol {
namespace {

// The largest workbook the format allows reads in seconds; past this the file is taken for
// a damaged one that keeps the reader going round.
constexpr std::chrono::milliseconds kTempoDeLeitura{120'000};

// The memory the reader may take: 1 GiB, ample for the largest sheet of the format, and 32
// bytes for each byte of the file. A damaged file that asks for more is refused.
qint64 memoriaDeLeitura(qint64 tamanhoDoArquivo)
{
    // A 10 MiB file gets 1 GiB + 320 MiB = 1,344 MiB. The sum is made in 64 bits because a 32 MiB
    // file already brings it to 2 GiB, one more than a 32-bit int holds.
    return (qint64(1) << 30) + 32 * tamanhoDoArquivo;
}

// Returns the exception instead of throwing it, so that each caller writes the throw itself. Both
// texts go into one arg call, which replaces them in a single pass: a "%2" inside a file name
// stays as it is.
Exception erroPlanilha(const QString& arquivo, const QString& motivo)
{
    return Exception(QStringLiteral("Não foi possível ler a planilha %1: %2").arg(arquivo, motivo));
}

// Shared by each failure that says nothing more exact than that the contents cannot be used: a
// refused open, a failed library call, impossible dimensions, a broken stream or a crash.
QString danificada()
{
    return QStringLiteral(
        "o arquivo está danificado ou não é uma pasta de trabalho do Excel "
        "97-2003 (.xls)");
}

// Owns the libfreexl handle of one open workbook. The order is construction, escolhe, then linhas,
// which reads the sheet that escolhe made active. It cannot be copied, since two copies would
// close the same handle.
class PastaXls {
public:
    explicit PastaXls(const QString& arquivo) : m_arquivo(arquivo)
    {
        const int erro = freexl_open(QFile::encodeName(arquivo).constData(), &m_handle);
        if (erro == FREEXL_FILE_NOT_FOUND)
            throw erroPlanilha(arquivo,
                               QStringLiteral("o arquivo não existe ou não pode ser lido"));
        if (erro == FREEXL_INSUFFICIENT_MEMORY)
            throw erroPlanilha(arquivo, QStringLiteral("memória insuficiente"));
        // A file the library refuses may come back as success without a workbook.
        if (erro != FREEXL_OK || !m_handle)
            throw erroPlanilha(arquivo, danificada());
        // Asked right after opening, so that a protected workbook gets its own message before a
        // sheet is looked for.
        unsigned senha = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &senha) == FREEXL_OK &&
            senha == FREEXL_BIFF_OBFUSCATED)
            throw erroPlanilha(arquivo,
                               QStringLiteral("a pasta de trabalho está protegida por senha"));
    }
    // Runs just for a fully constructed object, whose handle the constructor has already found not
    // to be null.
    ~PastaXls() { freexl_close(m_handle); }
    PastaXls(const PastaXls&) = delete;
    PastaXls& operator=(const PastaXls&) = delete;

    // Makes the sheet named `nome` (the first when blank) the one read.
    void escolhe(const QString& nome)
    {
        unsigned planilhas = 0;
        confere(freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &planilhas));
        // The library takes the sheet index in 16 bits; the second bound ends the loop before the
        // index would wrap round to sheet 0.
        for (unsigned i = 0; i < planilhas && i <= 0xFFFF; ++i) {
            const char* texto = nullptr;
            confere(freexl_get_worksheet_name(m_handle, quint16(i), &texto));
            // A blank name accepts the first sheet at once. Otherwise outer spaces of the wanted
            // name and letter case are ignored, so " clientes " finds "Clientes", and the first
            // match wins.
            if (nome.trimmed().isEmpty() ||
                QString::fromUtf8(texto).compare(nome.trimmed(), Qt::CaseInsensitive) == 0) {
                confere(freexl_select_active_worksheet(m_handle, quint16(i)));
                return;
            }
        }
        // Reached when no sheet matched. A blank name matches whatever sheet comes first, so here
        // it means that the workbook has none.
        if (nome.trimmed().isEmpty())
            throw erroPlanilha(m_arquivo, QStringLiteral("a pasta de trabalho não tem planilhas"));
        throw erroPlanilha(m_arquivo, QStringLiteral("a planilha \"%1\" não existe").arg(nome));
    }

    QList<QVariantList> linhas()
    {
        unsigned quantas = 0;
        unsigned short colunas = 0;
        confere(freexl_worksheet_dimensions(m_handle, &quantas, &colunas));
        // The largest sheet of the format: 65,536 rows of 256 columns.
        if (quantas > 65'536 || colunas > 256)
            throw erroPlanilha(m_arquivo, danificada());
        LinhasDePlanilha linhas(65'536, 256);
        for (unsigned l = 0; l < quantas; ++l) {
            for (unsigned short c = 0; c < colunas; ++c) {
                FreeXL_CellValue celula;
                // The library counts rows and columns from 0 and LinhasDePlanilha from 1: the
                // library's cell (0, 0) is stored as (1, 1).
                confere(freexl_get_cell_value(m_handle, l, c, &celula));
                try {
                    linhas.celula(l + 1, c + 1, valorDe(celula));
                } catch (const Exception& e) {
                    // The message of the row collector is wrapped again so that the user also sees
                    // which file it concerns.
                    throw erroPlanilha(m_arquivo, e.message());
                }
            }
        }
        // The collector is given up here, so its rows can be moved out instead of copied; it must
        // not be used afterwards.
        return std::move(linhas).linhas();
    }

private:
    // Every library call made after the opening goes through here. Lack of memory keeps its own
    // message, and any other failure is reported as a damaged file.
    void confere(int resultado) const
    {
        if (resultado == FREEXL_INSUFFICIENT_MEMORY)
            throw erroPlanilha(m_arquivo, QStringLiteral("memória insuficiente"));
        if (resultado != FREEXL_OK)
            throw erroPlanilha(m_arquivo, danificada());
    }

    static QVariant valorDe(const FreeXL_CellValue& celula)
    {
        // A lambda, so that the text pointer is read just in the cases whose cell holds text; for
        // a number the same union holds the number's bytes.
        const auto texto = [&] { return QString::fromUtf8(celula.value.text_value); };
        switch (celula.type) {
            case FREEXL_CELL_INT:
                // Whole numbers become doubles too, so that 7 and 7.5 in one column have the same
                // type.
                return double(celula.value.int_value);
            case FREEXL_CELL_DOUBLE:
                return celula.value.double_value;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                return texto();
            case FREEXL_CELL_DATE: {
                // The library hands dates over as text. One that is no real date, such as
                // "2024-02-30", stays as that text instead of being lost; the two cases below do
                // the same.
                const QDate data = QDate::fromString(texto(), Qt::ISODate);
                return data.isValid() ? QVariant(data) : QVariant(texto());
            }
            case FREEXL_CELL_DATETIME: {
                const QDateTime momento =
                    QDateTime::fromString(texto(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                return momento.isValid() ? QVariant(momento) : QVariant(texto());
            }
            case FREEXL_CELL_TIME: {
                const QTime hora = QTime::fromString(texto(), QStringLiteral("HH:mm:ss"));
                return hora.isValid() ? QVariant(hora) : QVariant(texto());
            }
            default:
                // Empty cells, and any type not listed above, become an invalid value.
                return {};
        }
    }

    QString m_arquivo;
    const void* m_handle = nullptr;
};

}  // namespace

QList<QVariantList> LePlanilhaXls(const QString& arquivo, const QString& planilha)
{
    // Checked before a child process is started for nothing.
    if (!QFile::exists(arquivo))
        throw erroPlanilha(arquivo, QStringLiteral("o arquivo não existe"));
    // libfreexl can crash on a damaged file: it reads in a child process, so that such a
    // file costs only that process.
    const platform::IsolatedResult lido = platform::runIsolated(
        [&] {
            // This body runs in the child process, where the memory limit can make an allocation
            // fail; that is turned into a readable message.
            try {
                PastaXls pasta(arquivo);
                pasta.escolhe(planilha);
                QByteArray bytes;
                QDataStream escrita(&bytes, QIODevice::WriteOnly);
                // The rows cross between the processes as bytes. The stream below reads them with
                // the same default settings, so a change to the format on one side must be made on
                // the other.
                escrita << pasta.linhas();
                return bytes;
            } catch (const std::bad_alloc&) {
                throw erroPlanilha(arquivo, QStringLiteral("memória insuficiente"));
            }
        },
        kTempoDeLeitura, memoriaDeLeitura(QFileInfo(arquivo).size()));
    switch (lido.outcome) {
        case platform::IsolatedResult::Outcome::Done: {
            QList<QVariantList> linhas;
            QDataStream leitura(lido.output);
            leitura >> linhas;
            // Output that is cut short or unreadable leaves the stream in error, and rows read up
            // to there are not returned.
            if (leitura.status() != QDataStream::Ok)
                throw erroPlanilha(arquivo, danificada());
            return linhas;
        }
        case platform::IsolatedResult::Outcome::Failed:
            // The messages raised while reading already name the file, so the text is passed on
            // without erroPlanilha, which would name it twice.
            throw Exception(QString::fromUtf8(lido.output));
        case platform::IsolatedResult::Outcome::TimedOut:
            // 120,000 ms divided by 1000 shows as 120 seconds.
            throw erroPlanilha(arquivo, QStringLiteral("a leitura passou de %1 segundos; o "
                                                       "arquivo pode estar danificado")
                                            .arg(kTempoDeLeitura.count() / 1000));
        case platform::IsolatedResult::Outcome::Crashed:
            // Leaves the switch for the throw below, which reports a crash of the reader as a
            // damaged file.
            break;
    }
    throw erroPlanilha(arquivo, danificada());
}

}  // namespace zol
