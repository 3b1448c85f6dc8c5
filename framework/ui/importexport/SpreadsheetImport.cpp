#include "framework/ui/importexport/SpreadsheetImport.h"

#include <zip.h>

#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>
#include <memory>

#include "framework/library/Exception.h"
#include "platform/dataset/DataSet.h"

namespace zol {
namespace {

// The largest part a workbook may hold, counted as it inflates: parts are XML files of some
// megabytes; a sheet of the import's limit of cells takes far less.
constexpr qint64 kMaiorParte = qint64(256) << 20;

// A part of the package, read as it inflates, so that only what the reader has not yet taken
// is held: never the whole part.
class Parte : public QIODevice {
public:
    explicit Parte(zip_file_t* arquivo) : m_arquivo(arquivo) { open(QIODevice::ReadOnly); }
    ~Parte() override { zip_fclose(m_arquivo); }
    bool isSequential() const override { return true; }
    // The part passed kMaiorParte, or could not be inflated: what was read is not all of it.
    bool incompleta() const { return m_incompleta; }

protected:
    qint64 readData(char* dados, qint64 maximo) override
    {
        // One byte past the largest part tells that there is more.
        const qint64 pedidos = std::min(maximo, kMaiorParte + 1 - m_lidos);
        const zip_int64_t lidos =
            m_incompleta ? -1 : zip_fread(m_arquivo, dados, zip_uint64_t(pedidos));
        m_lidos += std::max<zip_int64_t>(lidos, 0);
        m_incompleta = lidos < 0 || m_lidos > kMaiorParte;
        return m_incompleta ? -1 : lidos;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_arquivo;
    qint64 m_lidos = 0;
    bool m_incompleta = false;
};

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

    // The entry, to read as it inflates; nothing when the workbook lacks it.
    std::unique_ptr<Parte> parte(const QString& nome) const
    {
        zip_file_t* arquivo = zip_fopen(m_zip, nome.toUtf8().constData(), 0);
        return arquivo ? std::make_unique<Parte>(arquivo) : nullptr;
    }

private:
    zip_t* m_zip = nullptr;
};

Exception erroPlanilha(const QString& arquivo, const QString& motivo)
{
    return Exception(QStringLiteral("Não foi possível ler a planilha %1: %2").arg(arquivo, motivo));
}

// Once its reader stopped: refuses a part too large (or damaged) for what was read of it.
void confereTamanho(const QString& arquivo, const Parte& parte)
{
    if (parte.incompleta())
        throw erroPlanilha(arquivo, QStringLiteral("uma parte do arquivo passa de %1 MB ou está "
                                                   "danificada")
                                        .arg(kMaiorParte >> 20));
}

// The shared strings of a workbook, in one text, so that the table costs little more than its
// texts. A text is made a string of its own the first time a cell shows it, and every cell
// that shows it shares that string: a long text shown by a million cells is held once.
class TextosCompartilhados {
public:
    QString texto(qsizetype indice)
    {
        if (indice < 0 || indice >= m_fins.size())
            return QString();
        if (m_feitos.isEmpty())
            m_feitos.resize(m_fins.size());
        QString& feito = m_feitos[indice];
        if (feito.isNull()) {
            const qsizetype inicio = indice == 0 ? 0 : m_fins[indice - 1];
            feito = m_textos.mid(inicio, m_fins[indice] - inicio);
        }
        return feito;
    }
    void acrescenta(const QString& texto)
    {
        // More strings than cells an import takes cannot all be shown.
        if (m_fins.size() >= LinhasDePlanilha::kLimiteDeCelulas)
            throw Exception(LimiteDeCelulasExcedido());
        m_textos += texto;
        m_fins.append(m_textos.size());
    }

private:
    QString m_textos;
    QList<qsizetype> m_fins;  // where each text ends
    QList<QString> m_feitos;  // the texts cells have shown so far
};

TextosCompartilhados textosCompartilhados(const Pacote& pacote, const QString& arquivo)
{
    TextosCompartilhados textos;
    const std::unique_ptr<Parte> parte = pacote.parte(QStringLiteral("xl/sharedStrings.xml"));
    if (!parte)
        return textos;
    QXmlStreamReader xml(parte.get());
    QString atual;
    bool dentro = false;
    try {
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
                textos.acrescenta(atual);
                dentro = false;
            }
        }
    } catch (const Exception& e) {
        throw erroPlanilha(arquivo, e.message());
    }
    // A table of texts whose XML is damaged leaves the cells that show the texts after the
    // damage empty, as it always did; one that passes the largest part, or cannot be inflated,
    // refuses the file.
    confereTamanho(arquivo, *parte);
    return textos;
}

QString caminhoDaPlanilha(const Pacote& pacote, const QString& arquivo, const QString& nome)
{
    const std::unique_ptr<Parte> livro = pacote.parte(QStringLiteral("xl/workbook.xml"));
    const std::unique_ptr<Parte> relacoes =
        pacote.parte(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!livro || !relacoes)
        throw erroPlanilha(arquivo, QStringLiteral("não é uma pasta de trabalho do Excel (.xlsx)"));
    QString relacao;
    QXmlStreamReader xml(livro.get());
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
    if (relacao.isEmpty()) {
        confereTamanho(arquivo, *livro);
        throw erroPlanilha(arquivo, QStringLiteral("a planilha \"%1\" não existe").arg(nome));
    }
    QXmlStreamReader rels(relacoes.get());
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
    confereTamanho(arquivo, *relacoes);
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
    TextosCompartilhados compartilhados = textosCompartilhados(pacote, arquivo);
    const std::unique_ptr<Parte> folha = pacote.parte(caminhoDaPlanilha(pacote, arquivo, planilha));
    if (!folha)
        throw erroPlanilha(arquivo, QStringLiteral("a planilha não foi encontrada no arquivo"));

    // The largest sheet Excel writes: 1,048,576 rows of 16,384 columns (A to XFD). The cells
    // are counted against the import's limit as they are read.
    LinhasDePlanilha linhas(1'048'576, 16'384);
    QXmlStreamReader xml(folha.get());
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
                    const qsizetype indice = valor.toLongLong(&ok);
                    celula = compartilhados.texto(ok ? indice : -1);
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
    confereTamanho(arquivo, *folha);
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
