#include "KV.Xml.Limites.h"

#include <QLocale>

namespace {
// A name longer than this is cut in messages; the bound on markup still holds it.
constexpr int kNomeMaximo = 200;

bool Branco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

QString KVXmlLimites::ValorLongo(const QString& elemento)
{
    return QStringLiteral("o valor do elemento \"") + elemento + QStringLiteral("\" tem mais de ")
           + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(TamanhoMaximoValor) + QStringLiteral(" caracteres.");
}

void TKVXmlVigia::Recusar(const QString& motivo)
{
    FMotivo = motivo;
    FErro = QStringLiteral("Linha ") + QString::number(FLinha) + QStringLiteral(": ") + motivo;
}

QString TKVXmlVigia::Elemento() const
{
    return FAbertos.isEmpty() ? QString() : QString::fromUtf8(FAbertos.constLast());
}

bool TKVXmlVigia::Abrir()
{
    FAbertos.append(FNome);
    if (FAbertos.size() <= KVXmlLimites::ProfundidadeMaxima)
        return true;
    Recusar(QStringLiteral("o elemento \"") + Elemento() + QStringLiteral("\" está dentro de mais de ")
            + QString::number(KVXmlLimites::ProfundidadeMaxima) + QStringLiteral(" níveis de elementos."));
    return false;
}

qsizetype TKVXmlVigia::Examinar(const char* dados, qsizetype n)
{
    if (Recusou())
        return 0;
    using E = TEstado;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = dados[i];
        if (c == 0)
            continue;
        if (c == '\n')
            ++FLinha;
        if (FEstado != E::Conteudo && ++FBytes > KVXmlLimites::MaximoBytesMarcacao) {
            const bool naTag = FEstado == E::NomeInicio || FEstado == E::Tag || FEstado == E::ValorAtributo
                               || FEstado == E::Barra;
            Recusar(KVXmlLimites::ValorLongo(naTag ? QString::fromUtf8(FNome) : Elemento()));
            return i;
        }
        switch (FEstado) {
        case E::Conteudo:
            if (c == '<') {
                FEstado = E::Menor;
                FBytes = 0;
            }
            break;
        case E::Menor:
            FNome.clear();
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
                FNome.append(c);
            }
            break;
        case E::NomeInicio:
            if (Branco(c)) {
                FEstado = E::Tag;
            } else if (c == '>') {
                FEstado = E::Conteudo;
                if (!Abrir())
                    return i;
            } else if (c == '/') {
                FEstado = E::Barra;
            } else if (FNome.size() < kNomeMaximo) {
                FNome.append(c);
            }
            break;
        case E::Tag:
            if (c == '=') {
                if (++FAtributos > KVXmlLimites::MaximoAtributos) {
                    Recusar(QStringLiteral("o elemento \"") + QString::fromUtf8(FNome) + QStringLiteral("\" tem mais de ")
                            + QString::number(KVXmlLimites::MaximoAtributos) + QStringLiteral(" atributos."));
                    return i;
                }
            } else if (c == '"' || c == '\'') {
                FEstado = E::ValorAtributo;
                FAspas = c;
            } else if (c == '/') {
                FEstado = E::Barra;
            } else if (c == '>') {
                FEstado = E::Conteudo;
                if (!Abrir())
                    return i;
            }
            break;
        case E::ValorAtributo:
            if (c == FAspas)
                FEstado = E::Tag;
            break;
        case E::Barra:
            // An element without content opens and closes at once.
            FEstado = c == '>' ? E::Conteudo : E::Tag;
            break;
        case E::NomeFim:
            if (c == '>') {
                FEstado = E::Conteudo;
                if (!FAbertos.isEmpty())
                    FAbertos.removeLast();
            }
            break;
        case E::Exclamacao:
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
                if (c == '[')
                    ++FColchetes;
                else if (c == '>')
                    FEstado = E::Conteudo;
            }
            break;
        case E::Comentario:
        case E::CData: {
            const char fim = FEstado == E::Comentario ? '-' : ']';
            if (c == '>' && FAnterior == fim && FAnterior2 == fim)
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
    }
    return n;
}
