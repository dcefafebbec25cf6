/*
 * Scans raw XML bytes and refuses input that nests too deep, has too many attributes in an element
 * or too long a piece of markup. Examinar may be fed the input in blocks cut anywhere, because the
 * state, line number, byte count and open names live in members between calls. Each "<" restarts
 * the byte count; text between tags is not limited. Once Recusar has stored a reason, later calls
 * accept nothing.
 */
#include "KV.Xml.Limites.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace {

bool Branco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the byte next appears in [inicio, fim), or fim.
const char* Ate(const char* inicio, const char* fim, char c)
{
    // inicio must not lie beyond fim, or the length would wrap to a huge value; an empty range
    // gives fim.
    const void* p = std::memchr(inicio, c, size_t(fim - inicio));
    return p ? static_cast<const char*>(p) : fim;
}

} // namespace

QString KVXmlLimites::ValorLongo(const QString& elemento)
{
    // The message shows TamanhoMaximoValor in characters, while Examinar compares bytes with
    // MaximoBytesMarcacao; a change to one limit should consider the other.
    return QStringLiteral("o valor do elemento \"") + elemento + QStringLiteral("\" tem mais de ")
           + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(TamanhoMaximoValor) + QStringLiteral(" caracteres.");
}

void TKVXmlVigia::Recusar(const QString& motivo)
{
    FMotivo = motivo;
    FErro = QStringLiteral("Linha ") + QString::number(FLinha) + QStringLiteral(": ") + motivo;
}

// The innermost open element, which messages name when the trouble is not inside an opening tag.
QString TKVXmlVigia::Elemento() const
{
    if (FProfundidade == 0)
        return {};
    const std::string& nome = FAbertos[size_t(FProfundidade - 1)];
    return QString::fromUtf8(nome.data(), qsizetype(nome.size()));
}

bool TKVXmlVigia::Abrir()
{
    // Checked before the name is stored, so the index into FAbertos stays below
    // ProfundidadeMaxima.
    if (FProfundidade >= KVXmlLimites::ProfundidadeMaxima) {
        Recusar(QStringLiteral("o elemento \"") + NomeLido() + QStringLiteral("\" está dentro de mais de ")
                + QString::number(KVXmlLimites::ProfundidadeMaxima) + QStringLiteral(" níveis de elementos."));
        return false;
    }
    FAbertos[size_t(FProfundidade++)].assign(FNome, size_t(FTamanhoNome));
    return true;
}

// Returns n when the whole block is accepted, otherwise the offset at which scanning stopped. A
// return of n does not mean the document is complete.
qsizetype TKVXmlVigia::Examinar(const char* dados, qsizetype n)
{
    if (Recusou())
        return 0;
    using E = TEstado;
    const char* const fim = dados + n;
    const char* p = dados;
    while (p < fim) {
        // Text, and the values between quotes, run to the byte that ends them: most of a file.
        if (FEstado == E::Conteudo || FEstado == E::ValorAtributo) {
            const bool texto = FEstado == E::Conteudo;
            const char* ate = Ate(p, fim, texto ? '<' : FAspas);
            FLinha += std::count(p, ate, '\n');
            if (!texto) {
                FBytes += ate - p;
                // FBytes has been running since "<", so a long value is measured together with the
                // names and values before it in the same tag.
                if (FBytes > KVXmlLimites::MaximoBytesMarcacao) {
                    Recusar(KVXmlLimites::ValorLongo(NomeLido()));
                    return p - dados;
                }
            }
            // The block ended inside the run; the state is kept and the next block goes on from
            // there.
            if (ate == fim)
                return n;
            p = ate + 1;
            if (texto) {
                FEstado = E::Menor;
                FBytes = 1;
            } else {
                FEstado = E::Tag;
                ++FBytes;
            }
            continue;
        }
        const char c = *p;
        // In UTF-16 an ASCII character comes with a zero byte. Dropping it uncounted lets the
        // bytes 3C 00 61 00 pass through the same states as "<a".
        if (c == 0) {   // UTF-16
            ++p;
            continue;
        }
        if (c == '\n')
            ++FLinha;
        if (++FBytes > KVXmlLimites::MaximoBytesMarcacao) {
            // Inside an opening tag the element is not on the stack yet, so its name comes from
            // the name buffer.
            const bool naTag = FEstado == E::NomeInicio || FEstado == E::Tag || FEstado == E::Barra;
            Recusar(KVXmlLimites::ValorLongo(naTag ? NomeLido() : Elemento()));
            return p - dados;
        }
        switch (FEstado) {
        case E::Conteudo:
        case E::ValorAtributo: break;
        case E::Menor:
            FTamanhoNome = 0;
            if (c == '/') {
                FEstado = E::NomeFim;
            } else if (c == '?') {
                FEstado = E::Instrucao;
                FAnterior = 0;
            } else if (c == '!') {
                FEstado = E::Exclamacao;
                FInicio.clear();
            } else {
                FEstado = E::NomeInicio;
                FAtributos = 0;
                FNome[FTamanhoNome++] = c;
            }
            break;
        case E::NomeInicio:
            // The rest of the name at once.
            if (!Branco(c) && c != '>' && c != '/') {
                // Names longer than kNomeMaximo are stored cut short, though all their bytes are
                // counted. The first byte of the run was counted above, hence the -1: for "nota",
                // "n" is taken in Menor, and of the 3 bytes left 2 are added here.
                const char* q = p;
                while (q < fim && !Branco(*q) && *q != '>' && *q != '/' && *q != 0)
                    ++q;
                const int copiar = std::min<int>(int(q - p), kNomeMaximo - FTamanhoNome);
                std::memcpy(FNome + FTamanhoNome, p, size_t(copiar));
                FTamanhoNome += copiar;
                FBytes += q - p - 1;
                p = q;
                continue;
            }
            if (Branco(c)) {
                FEstado = E::Tag;
            } else if (c == '>') {
                FEstado = E::Conteudo;
                if (!Abrir())
                    return p - dados;
            } else if (c == '/') {
                FEstado = E::Barra;
            } else if (FTamanhoNome < kNomeMaximo) {
                FNome[FTamanhoNome++] = c;
            }
            break;
        case E::Tag:
            // Attributes are counted by their "=". One inside quotes is not seen here, so a="x=1"
            // counts once.
            if (c == '=') {
                if (++FAtributos > KVXmlLimites::MaximoAtributos) {
                    Recusar(QStringLiteral("o elemento \"") + NomeLido() + QStringLiteral("\" tem mais de ")
                            + QString::number(KVXmlLimites::MaximoAtributos) + QStringLiteral(" atributos."));
                    return p - dados;
                }
            } else if (c == '"' || c == '\'') {
                FEstado = E::ValorAtributo;
                FAspas = c;
            } else if (c == '/') {
                FEstado = E::Barra;
            } else if (c == '>') {
                FEstado = E::Conteudo;
                if (!Abrir())
                    return p - dados;
            }
            break;
        // "/" directly followed by ">" ends the element without calling Abrir, so the depth does
        // not change; after another byte the tag goes on.
        case E::Barra:
            // An element without content opens and closes at once.
            FEstado = c == '>' ? E::Conteudo : E::Tag;
            break;
        case E::NomeFim:
            if (c != '>') {
                // Jumps to the ">" without reading the name, which is not compared with the open
                // element. The current byte has already been counted, so lines are counted from p
                // + 1 and one byte is taken off.
                const char* ate = Ate(p, fim, '>');
                FLinha += std::count(p + 1, ate, '\n');
                FBytes += ate - p - 1;
                p = ate;
                continue;
            }
            if (c == '>') {
                FEstado = E::Conteudo;
                // A closing tag with nothing open must not push the depth below zero, as it serves
                // as an index.
                if (FProfundidade > 0)
                    --FProfundidade;
            }
            break;
        case E::Exclamacao:
            // Collects bytes for as long as they could still begin a comment or CDATA. The "D" of
            // "<!DOCTYPE" fits neither and makes it a declaration at once.
            FInicio.append(c);
            if (FInicio == "--") {
                FEstado = E::Comentario;
                FAnterior = FAnterior2 = 0;
            } else if (FInicio == "[CDATA[") {
                FEstado = E::CData;
                FAnterior = FAnterior2 = 0;
            } else if (!QByteArray("--").startsWith(FInicio) && !QByteArray("[CDATA[").startsWith(FInicio)) {
                FEstado = E::Declaracao;
                FColchetes = 0;
                FAspas = 0;
                // The byte that settled the matter is already consumed, so its own effect is
                // applied here: "<!>" ends immediately.
                if (c == '[')
                    ++FColchetes;
                else if (c == '>')
                    FEstado = E::Conteudo;
            }
            break;
        case E::Comentario:
        case E::CData: {
            const char final = FEstado == E::Comentario ? '-' : ']';
            // Ends only at "-->" or "]]>". The two previous bytes are members, so the ending is
            // found even across blocks; they start at 0, so the dashes that open "<!-->" do not
            // also close it.
            if (c == '>' && FAnterior == final && FAnterior2 == final)
                FEstado = E::Conteudo;
            FAnterior2 = FAnterior;
            FAnterior = c;
            break;
        }
        case E::Instrucao:
            if (c == '>' && FAnterior == '?')
                FEstado = E::Conteudo;
            FAnterior = c;
            break;
        case E::Declaracao:
            // A ">" within quotes or brackets does not end the declaration: "<!DOCTYPE a
            // [<!ELEMENT b ANY>]>" runs to its last byte, where the bracket count is back at 0.
            if (FAspas != 0) {
                if (c == FAspas)
                    FAspas = 0;
            } else if (c == '"' || c == '\'') {
                FAspas = c;
            } else if (c == '[') {
                ++FColchetes;
            } else if (c == ']') {
                --FColchetes;
            } else if (c == '>' && FColchetes <= 0) {
                FEstado = E::Conteudo;
            }
            break;
        }
        ++p;
    }
    return n;
}
