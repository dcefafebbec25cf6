/*
 * Turns an XML file into records through two layers of pull reading. Alimentar takes a piece of
 * the file, has FVigia examine it and hands the accepted bytes to the parser.
 * TKVLeitorXML::Proximo asks for a piece when the parser runs dry and turns tokens into Inicio,
 * Fim and Acabou, and TKVLeitorRegistrosXML::Proximo gathers names and values from those events
 * until a record element ends. Abrir has to succeed before the first Proximo. Both layers share
 * one error text, FErro of the inner reader: once it is set, later calls only answer that the
 * reading is over.
 */
#include "KV.Importacao.Xml.h"

#include <QFileInfo>

#include "KV.Controle.h"

namespace {
const QString kBreak = QStringLiteral("\r\n");
// The file position reported as progress also moves in steps of this size.
constexpr qint64 kPedaco = 64 * 1024;   // bytes given to the parser at a time
} // namespace

// ---------------------------------------------------------------------------------------------
// TKVLeitorXML

bool TKVLeitorXML::Abrir(const QString& nomeArquivo)
{
    // One reader may open several files in turn, so the whole state goes back to the start: an
    // FErro or FAcabou left from the previous file would make Proximo answer Acabou at once.
    FErro.clear();
    FFimArquivo = false;
    FAcabou = false;
    FBytesSemToken = 0;
    FAbertos.clear();
    FTexto.clear();
    FLongo = false;
    FFolha = false;
    FUltimoFoiInicio = false;
    FValorDado = false;
    FMalFormado = false;
    FLinhaFim = 0;
    FVigia = TKVXmlVigia();
    FXml.clear();
    FNomeArquivo = nomeArquivo;
    // QFile must be closed before it is given another name.
    if (FArquivo.isOpen())
        FArquivo.close();
    FArquivo.setFileName(nomeArquivo);
    if (!QFileInfo::exists(nomeArquivo)) {
        FErro = QStringLiteral("O arquivo não existe ") + nomeArquivo;
        return false;
    }
    if (!FArquivo.open(QIODevice::ReadOnly)) {
        FErro = QStringLiteral("Não foi possível abrir o arquivo ") + nomeArquivo + kBreak + FArquivo.errorString();
        return false;
    }
    return true;
}

bool TKVLeitorXML::Alimentar()
{
    // A bound broken inside a piece still answers true for that piece. The refusal shows on the
    // next call, when the parser has already given out the tokens of the accepted part. False
    // therefore has two meanings, which the caller tells apart with Recusou().
    if (FFimArquivo || FVigia.Recusou())
        return false;
    const QByteArray pedaco = FArquivo.read(kPedaco);
    if (pedaco.isEmpty()) {
        // The end, or a read that failed: what the parser holds then is all there is.
        FFimArquivo = true;
        return false;
    }
    // What lies before a broken bound still goes to the parser: the records it ends are read
    // before the reading stops.
    const qsizetype aceitos = FVigia.Examinar(pedaco.constData(), pedaco.size());
    // Proximo zeroes this count at each token and checks it before feeding. A text that never ends
    // counts 65536, then 131072 and so on, and may pass the bound by up to one piece before it is
    // refused.
    FBytesSemToken += aceitos;
    FXml.addData(aceitos == pedaco.size() ? pedaco : pedaco.left(aceitos));
    return true;
}

void TKVLeitorXML::Recusar(const QString& motivo)
{
    FErro = QStringLiteral("O arquivo ") + FNomeArquivo + QStringLiteral(" não pôde ser lido.") + kBreak + motivo;
}

QString TKVLeitorXML::MotivoValorLongo(const QString& elemento, qint64 linha) const
{
    return QStringLiteral("Linha ") + QString::number(linha) + QStringLiteral(": ") + KVXmlLimites::ValorLongo(elemento);
}

QString TKVLeitorXML::AtributoLongo() const
{
    for (const QXmlStreamAttribute& a : FXml.attributes())
        if (a.value().size() > KVXmlLimites::TamanhoMaximoValor)
            return a.qualifiedName().toString();
    return {};
}

TKVLeitorXML::TEvento TKVLeitorXML::Proximo()
{
    if (FAcabou || !FErro.isEmpty() || !FArquivo.isOpen())
        return TEvento::Acabou;
    // Valor() must stay readable after Fim, so the text is dropped here, on the following call,
    // and not when the element ends.
    if (FValorDado) {
        // The value of the element ended last was given: what follows is its parent's.
        FValorDado = false;
        FTexto.clear();
        FLongo = false;
        FFolha = false;
    }
    for (;;) {
        const QXmlStreamReader::TokenType token = FXml.readNext();
        // Running out of data is an error the parser recovers from when more is added. It is also
        // how the first piece gets read, since Abrir feeds nothing.
        if (token == QXmlStreamReader::Invalid && FXml.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && !FFimArquivo) {
            // The parser holds a token it has not ended (a text node, a tag, a comment) in
            // memory whole: past the bound it is no value of a layout.
            if (FBytesSemToken > KVXmlLimites::MaximoBytesMarcacao) {
                const QString elemento = FAbertos.isEmpty() ? QString() : FAbertos.constLast().first;
                Recusar(MotivoValorLongo(elemento, LinhaElemento()));
                return TEvento::Acabou;
            }
            // At the end of the file Alimentar answers false without a refusal. The next turn
            // meets the same premature end with FFimArquivo set and falls through to the malformed
            // case, which is how a truncated file is reported.
            if (!Alimentar() && FVigia.Recusou()) {
                Recusar(FVigia.Erro());
                return TEvento::Acabou;
            }
            continue;
        }
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) {
            FAcabou = true;
            FMalFormado = FXml.hasError() || token == QXmlStreamReader::Invalid;
            if (FMalFormado)
                FErro = QStringLiteral("O arquivo ") + FNomeArquivo
                        + QStringLiteral(" não é um XML válido (o arquivo pode estar incompleto).") + kBreak
                        + QStringLiteral("Linha ") + QString::number(FXml.lineNumber()) + QStringLiteral(", coluna ")
                        + QString::number(FXml.columnNumber()) + QStringLiteral(": ") + FXml.errorString();
            return TEvento::Acabou;
        }
        FBytesSemToken = 0;
        switch (token) {
        case QXmlStreamReader::StartElement:
            FAbertos.append({FXml.qualifiedName().toString(), FXml.lineNumber()});
            // Text before a child element is indentation, not a value.
            FTexto.clear();
            FLongo = false;
            FFolha = false;
            FUltimoFoiInicio = true;
            return TEvento::Inicio;
        case QXmlStreamReader::Characters:
            // Text after a child element is no value: the element has children. The text may
            // come in several pieces (an entity between them).
            if (FUltimoFoiInicio && !FLongo) {
                // The sum is tested before appending, so FTexto never grows past the bound; a text
                // of exactly that length is kept. Once FLongo is set, the remaining pieces are
                // skipped.
                if (FTexto.size() + FXml.text().size() > KVXmlLimites::TamanhoMaximoValor) {
                    FLongo = true;
                    FTexto.clear();
                } else if (FTexto.isEmpty()) {
                    FTexto = FXml.text().toString();
                } else {
                    FTexto += FXml.text();
                }
            }
            break;
        case QXmlStreamReader::EndElement:
            // The flag is set by a start tag and cleared by an end tag. In <a><b>x</b></a>, b ends
            // with it set and is a leaf with value x; a then ends with it cleared and is not.
            FFolha = FUltimoFoiInicio;
            FUltimoFoiInicio = false;
            if (!FFolha) {
                FTexto.clear();
                FLongo = false;
            }
            // Taken before the element leaves FAbertos: afterwards LinhaElemento() speaks of the
            // parent.
            FLinhaFim = FAbertos.isEmpty() ? FXml.lineNumber() : FAbertos.constLast().second;
            if (!FAbertos.isEmpty())
                FAbertos.removeLast();
            FValorDado = true;
            return TEvento::Fim;
        default: break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TKVLeitorRegistrosXML

TKVLeitorRegistrosXML::TKVLeitorRegistrosXML(TEhRegistro ehRegistro, TChecarRaiz checarRaiz)
    : FEhRegistro(std::move(ehRegistro)), FChecarRaiz(std::move(checarRaiz))
{
}

bool TKVLeitorRegistrosXML::Abrir(const QString& nomeArquivo)
{
    FRaizLida = false;
    return FLeitor.Abrir(nomeArquivo);
}

std::optional<TKVRegistroXML> TKVLeitorRegistrosXML::Proximo()
{
    std::optional<TKVRegistroXML> registro;
    // False when the reading stops on it.
    const auto longo = [&](const QString& nome, qint64 linha) {
        // Outside a record there is nothing to carry the name, so a long value there refuses the
        // file even with ValorLongoNoRegistro set.
        if (registro && ValorLongoNoRegistro) {
            registro->Longos << nome;
            return true;
        }
        FLeitor.Recusar(FLeitor.MotivoValorLongo(nome, linha));
        return false;
    };
    for (;;) {
        const TKVLeitorXML::TEvento evento = FLeitor.Proximo();
        if (evento == TKVLeitorXML::TEvento::Acabou) {
            // Without this, an end reached before any root element would look like a file with no
            // records.
            if (FLeitor.Erro().isEmpty() && !FRaizLida)
                FLeitor.Falhar(QStringLiteral("O arquivo ") + FLeitor.NomeArquivo()
                               + QStringLiteral(" não é um XML válido (o arquivo pode estar incompleto)."));
            return std::nullopt;
        }
        const QXmlStreamReader& xml = FLeitor.Xml();
        // The local name, without prefix: x:nome is matched and stored as nome, while the messages
        // about long values use the qualified name.
        const QString nome = xml.name().toString();
        if (evento == TKVLeitorXML::TEvento::Inicio) {
            if (!FRaizLida) {
                FRaizLida = true;
                // Another kind of file would otherwise be read for records found anywhere in it.
                const QString erro = FChecarRaiz ? FChecarRaiz(xml) : QString();
                if (!erro.isEmpty()) {
                    FLeitor.Falhar(erro);
                    return std::nullopt;
                }
                // The root is never taken as a record, and its attributes give no values.
                continue;
            }
            if (FEhRegistro(nome)) {
                registro.emplace();
                registro->Elemento = nome;
                registro->Valores.reserve(32);
            }
            // Runs after the record is created, so the record's own attributes come first: <r
            // a="1"><b>2</b></r> gives (a, 1), then (b, 2).
            if (registro)
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    if (a.value().size() > TamanhoMaximoValor) {
                        if (!longo(a.qualifiedName().toString(), FLeitor.Linha()))
                            return std::nullopt;
                        continue;
                    }
                    registro->Valores.append({a.name().toString(), a.value().toString()});
                }
            continue;
        }
        if (FLeitor.Folha()) {
            // Tested before the blank check: a long value was dropped and left Valor() empty, so
            // it would pass for a blank one and vanish unreported.
            if (FLeitor.ValorLongo()) {
                if (!longo(xml.qualifiedName().toString(), FLeitor.LinhaFim()))
                    return std::nullopt;
            } else if (registro
                       && (!QStringView(FLeitor.Valor()).trimmed().isEmpty() || KVControle::Primeiro(FLeitor.Valor()) >= 0)) {
                // Trimming only decides whether there is a value; the text is stored with its
                // blanks.
                registro->Valores.append({nome, FLeitor.Valor()});
            }
        }
        // Comes after the value step, so a record element without children still gives its own
        // text as a value.
        if (registro && FEhRegistro(nome)) {
            registro->Linha = xml.lineNumber();
            return registro;
        }
    }
}
