#include "framework/ui/importexport/SpreadsheetImport.h"

#include <zip.h>

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include "framework/library/Exception.h"
#include "platform/dataset/DataSet.h"

namespace zol {
namespace {

class Pacote {
public:
    explicit Pacote(const QString& arquivo)
    {
        int erro = 0;
        m_zip = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    }
    ~Pacote()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Pacote(const Pacote&) = delete;
    Pacote& operator=(const Pacote&) = delete;
    bool aberto() const { return m_zip != nullptr; }

    // The entry's bytes; nothing when the workbook lacks it. Parts are small XML files; a
    // part claiming more than 256 MB is refused rather than read.
    std::optional<QByteArray> entrada(const QString& nome) const
    {
        zip_stat_t info;
        if (zip_stat(m_zip, nome.toUtf8().constData(), 0, &info) != 0 ||
            !(info.valid & ZIP_STAT_SIZE) || info.size > 256u * 1024 * 1024)
            return std::nullopt;
        zip_file_t* arquivo = zip_fopen(m_zip, nome.toUtf8().constData(), 0);
        if (!arquivo)
            return std::nullopt;
        QByteArray bytes(qsizetype(info.size), Qt::Uninitialized);
        const zip_int64_t lidos = zip_fread(arquivo, bytes.data(), info.size);
        zip_fclose(arquivo);
        if (lidos != zip_int64_t(info.size))
            return std::nullopt;
        return bytes;
    }

private:
    zip_t* m_zip = nullptr;
};

Exception erroPlanilha(const QString& arquivo, const QString& motivo)
{
    return Exception(QStringLiteral("Não foi possível ler a planilha %1: %2").arg(arquivo, motivo));
}

QStringList textosCompartilhados(const Pacote& pacote)
{
    QStringList textos;
    const auto bytes = pacote.entrada(QStringLiteral("xl/sharedStrings.xml"));
    if (!bytes)
        return textos;
    QXmlStreamReader xml(*bytes);
    QString atual;
    bool dentro = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            dentro = true;
            atual.clear();
        } else if (xml.isStartElement() && xml.name() == u"t" && dentro) {
            atual += xml.readElementText();
        } else if (xml.isStartElement() && (xml.name() == u"rPh")) {
            xml.skipCurrentElement();  // phonetic hints are not part of the text
        } else if (xml.isEndElement() && xml.name() == u"si") {
            textos << atual;
            dentro = false;
        }
    }
    return textos;
}

QString caminhoDaPlanilha(const Pacote& pacote, const QString& arquivo, const QString& nome)
{
    const auto livro = pacote.entrada(QStringLiteral("xl/workbook.xml"));
    const auto relacoes = pacote.entrada(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!livro || !relacoes)
        throw erroPlanilha(arquivo, QStringLiteral("não é uma pasta de trabalho do Excel (.xlsx)"));
    QString relacao;
    QXmlStreamReader xml(*livro);
    while (!xml.atEnd() && relacao.isEmpty()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet" &&
            (nome.trimmed().isEmpty() ||
             xml.attributes()
                     .value(QStringLiteral("name"))
                     .toString()
                     .compare(nome.trimmed(), Qt::CaseInsensitive) == 0))
            for (const QXmlStreamAttribute& atributo : xml.attributes())
                if (atributo.name() == u"id")
                    relacao = atributo.value().toString();
    }
    if (relacao.isEmpty())
        throw erroPlanilha(arquivo, QStringLiteral("a planilha \"%1\" não existe").arg(nome));
    QXmlStreamReader rels(*relacoes);
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship" &&
            rels.attributes().value(QStringLiteral("Id")) == relacao) {
            QString alvo = rels.attributes().value(QStringLiteral("Target")).toString();
            if (alvo.startsWith(u'/'))
                return alvo.mid(1);
            return QStringLiteral("xl/") + alvo;
        }
    }
    throw erroPlanilha(arquivo, QStringLiteral("a planilha não foi encontrada no arquivo"));
}

// "BC12" gives column 54 (0-based); -1 when the reference has no letters.
int colunaDaReferencia(QStringView referencia)
{
    int coluna = 0, letras = 0;
    for (const QChar c : referencia) {
        if (!c.isLetter() || c.unicode() > 0x7F)
            break;
        coluna = coluna * 26 + (c.toUpper().unicode() - u'A' + 1);
        if (++letras > 3)
            return -1;  // beyond the sheet's last column
    }
    return letras == 0 ? -1 : coluna - 1;
}

}  // namespace

QList<QVariantList> LePlanilhaXlsx(const QString& arquivo, const QString& planilha)
{
    QFile leitura(arquivo);
    if (!leitura.open(QIODevice::ReadOnly))
        throw erroPlanilha(arquivo, leitura.errorString());
    leitura.close();
    const Pacote pacote(arquivo);
    if (!pacote.aberto())
        throw erroPlanilha(arquivo, QStringLiteral("não é uma pasta de trabalho do Excel (.xlsx)"));
    const QStringList compartilhados = textosCompartilhados(pacote);
    const auto folha = pacote.entrada(caminhoDaPlanilha(pacote, arquivo, planilha));
    if (!folha)
        throw erroPlanilha(arquivo, QStringLiteral("a planilha não foi encontrada no arquivo"));

    // The largest sheet Excel writes: 1,048,576 rows of 16,384 columns (A to XFD).
    LinhasDePlanilha linhas(1'048'576, 16'384);
    QXmlStreamReader xml(*folha);
    qint64 numeroLinha = 0;    // of the row being read (1-based)
    qint64 proximaColuna = 1;  // of a cell that does not say its own
    try {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"row") {
                // A row that does not say its number, or says one already passed, is the next.
                const qint64 numero = xml.attributes().value(QStringLiteral("r")).toLongLong();
                numeroLinha = std::max(numeroLinha + 1, numero);
                proximaColuna = 1;
            } else if (xml.isStartElement() && xml.name() == u"c") {
                const QString tipo = xml.attributes().value(QStringLiteral("t")).toString();
                const int referencia =
                    colunaDaReferencia(xml.attributes().value(QStringLiteral("r")));
                const qint64 coluna = referencia < 0 ? proximaColuna : referencia + 1;
                proximaColuna = std::max(proximaColuna, coluna + 1);
                QString valor, inline_;
                while (!(xml.isEndElement() && xml.name() == u"c") && !xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"v")
                        valor = xml.readElementText();
                    else if (xml.isStartElement() && xml.name() == u"t")
                        inline_ += xml.readElementText();
                }
                QVariant celula;
                if (tipo == u"s") {
                    bool ok = false;
                    const int indice = valor.toInt(&ok);
                    celula = ok && indice >= 0 && indice < compartilhados.size()
                                 ? compartilhados[indice]
                                 : QString();
                } else if (tipo == u"inlineStr") {
                    celula = inline_;
                } else if (tipo == u"str" || tipo == u"e") {
                    celula = valor;
                } else if (tipo == u"b") {
                    celula = valor == u"1";
                } else if (!valor.isEmpty()) {
                    bool ok = false;
                    const double numero = valor.toDouble(&ok);
                    celula = ok ? QVariant(numero) : QVariant(valor);
                }
                linhas.celula(std::max<qint64>(numeroLinha, 1), coluna, celula);
            }
        }
    } catch (const Exception& e) {
        throw erroPlanilha(arquivo, e.message());
    }
    if (xml.hasError())
        throw erroPlanilha(arquivo, xml.errorString());
    return std::move(linhas).linhas();
}

QList<QVariantList> LePlanilha(const QString& arquivo, const QString& planilha)
{
    QFile leitura(arquivo);
    if (!leitura.open(QIODevice::ReadOnly))
        throw erroPlanilha(arquivo, leitura.errorString());
    // Excel 97-2003 workbooks are compound files; the later ones are zip packages.
    if (leitura.peek(8) == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return LePlanilhaXls(arquivo, planilha);
    return LePlanilhaXlsx(arquivo, planilha);
}

void SpreadsheetImport::Execute()
{
    m_resultado = {};
    if (!DataSet)
        throw Exception(QStringLiteral("Importação sem conjunto de dados"));
    QList<QVariantList> linhas = LePlanilha(FileName, SheetName);
    const int pular = std::clamp(SkipFirstRows, 0, int(linhas.size()));
    linhas.erase(linhas.begin(), linhas.begin() + pular);
    int primeira = pular + 1;

    QStringList campos;
    if (Map.isEmpty()) {
        if (linhas.isEmpty())
            return;
        for (const QVariant& titulo : linhas.takeFirst())
            campos << titulo.toString().trimmed();
        ++primeira;
    } else {
        for (const QString& item : Map) {
            const qsizetype igual = item.indexOf(u'=');
            if (igual <= 0)
                throw Exception(QStringLiteral("Mapeamento inválido: %1").arg(item));
            const QString campo = item.left(igual).trimmed();
            const QString referencia = item.mid(igual + 1).trimmed();
            bool numero = false;
            int coluna = referencia.toInt(&numero) - 1;
            if (!numero)
                coluna = colunaDaReferencia(referencia);
            if (coluna < 0 || coluna > 16383)
                throw Exception(QStringLiteral("Mapeamento inválido: %1").arg(item));
            while (campos.size() <= coluna)
                campos << QString();
            campos[coluna] = campo;
        }
    }
    m_resultado = ImportaLinhas(*DataSet, linhas, campos, primeira);
}

}  // namespace zol
