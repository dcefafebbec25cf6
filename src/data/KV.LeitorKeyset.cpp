#include "KV.LeitorKeyset.h"

#include "KV.Data.Coluna.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.Tarefa.h"

#include <QDate>
#include <QSqlField>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

QString Parametro(int i) { return QStringLiteral("pkvChave%1").arg(i); }

const QString kBusca = QStringLiteral("pkvBusca");

// The entries along the index sampled before a filtered list is read, and how many entries a
// walk may be expected to read and still end before the sort (it reads about a tenth of the
// entries a second that the sort does).
constexpr int kAmostra = 5000;
constexpr qint64 kEntradasMaximasDoPasso = 150000;

// The column that brings the list's count beside its rows.
const QString kContadas = QStringLiteral("KV_CONTADAS");

bool EhNumero(QMetaType tipo)
{
    switch (tipo.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The text with every character in upper case when that is, for each character, the smaller of
// its two forms (so the upper-case spelling sorts before every other spelling of the text); empty
// otherwise.
QString MaiusculaQueOrdenaPrimeiro(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (const QChar c : texto) {
        const QChar u = c.toUpper();
        if (u.unicode() > c.toLower().unicode())
            return QString();
        out += u;
    }
    return out;
}

// No character of the text has an upper and a lower case (codes, numbers).
bool SemLetras(const QString& texto)
{
    for (const QChar c : texto)
        if (c.toUpper() != c || c.toLower() != c)
            return false;
    return true;
}

// A column or a value of the key compared in the list's order. A column whose collation ignores
// case and accents still sorts the spellings of one name apart ("ana" before "ANA"), in the
// order of the collation that tells them apart: the comparisons of a page boundary are made in
// that one, or homonyms would repeat or vanish across pages.
QString NaOrdem(const TKVChaveOrdem& k, const QString& expressao)
{
    if (!k.SemCaixa)
        return expressao;
    const QString colacao = KVColuna::kColacaoOrdemNomes;
    if (expressao.startsWith(QLatin1Char(':')))
        return QStringLiteral("CAST(%1 AS VARCHAR(8191) CHARACTER SET UTF8) COLLATE %2").arg(expressao, colacao);
    return expressao + QStringLiteral(" COLLATE ") + colacao;
}

// Past the bound of the first key (which compares as its column does): beyond the value in the
// list's order, or equal to it there and past it in the keys that follow. Equality must be said:
// where the list's order tells apart what the column's comparison takes as equal, "within the
// bound and not beyond" is not "equal".
QString Alem(const TKVChaveOrdem& k, const QString& op, const QString& p, const QString& resto)
{
    if (!k.SemCaixa)
        return QStringLiteral("(%1%2%3 OR %4)").arg(k.Coluna, op, p, resto);
    // Beyond as the column compares is beyond in the list's order too, and costs less to ask:
    // most rows of a range answer there.
    return QStringLiteral("(%1%2%3 OR %4%2%5 OR (%4 = %5 AND %6))")
        .arg(k.Coluna, op, p, NaOrdem(k, k.Coluna), NaOrdem(k, p), resto);
}

// The key's column as an expression no index answers.
QString Desindexado(const TKVChaveOrdem& k)
{
    return k.Texto ? k.Coluna + QStringLiteral(" || ''") : k.Coluna + QStringLiteral(" + 0");
}

} // namespace

TKVLeitorKeyset::TKVLeitorKeyset(TKVConsulta consulta, TKVConnection* conexao)
    : FConsulta(std::move(consulta)), FConexao(conexao)
{
    if (FConsulta.Ordem.isEmpty())
        throw EKVException(QStringLiteral("A lista não tem chave de ordenação."));
}

QString TKVLeitorKeyset::CamposChave() const
{
    QStringList c;
    for (const TKVChaveOrdem& k : FConsulta.Ordem)
        c << k.Coluna;
    return c.join(QStringLiteral(", "));
}

QString TKVLeitorKeyset::Lexico(int i, bool depois, const QVariantList& v, bool inclusivo,
                                QVariantMap& parametros) const
{
    const TKVChaveOrdem& k = FConsulta.Ordem.at(i);
    const QString nome = Parametro(i);
    const QString p = QLatin1Char(':') + nome;
    const bool nulo = v.value(i).isNull();
    if (!nulo)
        parametros.insert(nome, v.at(i));
    if (i == FConsulta.Ordem.size() - 1) {
        // The last key is unique and never NULL.
        const QString op = depois ? (inclusivo ? QStringLiteral(" >= ") : QStringLiteral(" > "))
                                  : (inclusivo ? QStringLiteral(" <= ") : QStringLiteral(" < "));
        if (i == 0)
            return k.Coluna + op + p;
        // Behind the keys before it, the tie-break only sorts homonyms: left to an index of its
        // own, the engine would gather every row past it into a bitmap before reading a page.
        return Desindexado(k) + op + p;
    }
    const QString resto = Lexico(i + 1, depois, v, inclusivo, parametros);
    const QString c = NaOrdem(k, k.Coluna);
    const QString pc = NaOrdem(k, p);
    const QString igual = nulo ? k.Coluna + QStringLiteral(" IS NULL") : c + QStringLiteral(" = ") + pc;
    QString alem;
    // For a column whose comparison ignores case, beyond as it compares comes first (cheaper).
    const auto passa = [&](const QString& op) {
        return k.SemCaixa ? QStringLiteral("(%1%2%3 OR %4%2%5)").arg(k.Coluna, op, p, c, pc) : c + op + pc;
    };
    if (depois)
        alem = nulo ? k.Coluna + QStringLiteral(" IS NOT NULL") : passa(QStringLiteral(" > "));
    else if (!nulo)
        alem = k.AceitaNulo ? QStringLiteral("(%1 OR %2 IS NULL)").arg(passa(QStringLiteral(" < ")), k.Coluna)
                            : passa(QStringLiteral(" < "));
    if (alem.isEmpty())
        return QStringLiteral("(%1 AND %2)").arg(igual, resto);
    return QStringLiteral("(%1 OR (%2 AND %3))").arg(alem, igual, resto);
}

QList<TKVLeitorKeyset::TSegmento> TKVLeitorKeyset::Segmentos(TSentido sentido, const QVariantList* ancora,
                                                              bool inclusivo) const
{
    if (!ancora)
        return {TSegmento{}};
    const QVariantList& v = *ancora;
    const bool depois = sentido == TSentido::Crescente;
    if (FConsulta.Ordem.size() == 1) {
        TSegmento s;
        s.Predicado = Lexico(0, depois, v, inclusivo, s.Parametros);
        return {s};
    }
    // The first key also bounds the read on its own, so the engine starts the index walk at
    // the anchor instead of filtering from the list's start; its NULLs (which sort first) are
    // read as a segment of their own for the same reason.
    const TKVChaveOrdem& k = FConsulta.Ordem.first();
    const QString p = QLatin1Char(':') + Parametro(0);
    TSegmento s;
    const QString resto = Lexico(1, depois, v, inclusivo, s.Parametros);
    const bool nulo = v.value(0).isNull();
    if (!nulo)
        s.Parametros.insert(Parametro(0), v.at(0));
    QList<TSegmento> out;
    if (depois) {
        if (nulo) {
            s.Predicado = QStringLiteral("%1 IS NULL AND %2").arg(k.Coluna, resto);
            out << s << TSegmento{k.Coluna + QStringLiteral(" IS NOT NULL"), {}};
        } else {
            // The bound compares as the column does (and its index with it); the rows it lets
            // through are then told apart in the list's own order.
            s.Predicado = QStringLiteral("%1 >= %2 AND %3").arg(k.Coluna, p, Alem(k, QStringLiteral(" > "), p, resto));
            out << s;
        }
    } else {
        if (nulo) {
            s.Predicado = QStringLiteral("%1 IS NULL AND %2").arg(k.Coluna, resto);
            out << s;
        } else {
            s.Predicado = QStringLiteral("%1 <= %2 AND %3").arg(k.Coluna, p, Alem(k, QStringLiteral(" < "), p, resto));
            out << s;
            if (k.AceitaNulo)
                out << TSegmento{k.Coluna + QStringLiteral(" IS NULL"), {}};
        }
    }
    return out;
}

void TKVLeitorKeyset::Vincular(TKVQuery& q, const QVariantMap& parametros) const
{
    for (auto it = FConsulta.Parametros.cbegin(); it != FConsulta.Parametros.cend(); ++it)
        q.SetParam(it.key(), it.value());
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.SetParam(it.key(), it.value());
}

TKVLinhas TKVLeitorKeyset::Executar(const QString& campos, const QString& predicado, const QVariantMap& parametros,
                                    const QString& ordem, int n, bool contar) const
{
    if (n <= 0)
        return TKVLinhas();
    // A fresh statement per read: a reused one would read the snapshot of its first run, and
    // its transaction ends when it is destroyed here.
    auto q = KVData::CreateQuery(FConexao);
    const QString where = FConsulta.Where(predicado.isEmpty() ? QStringList() : QStringList{predicado});
    const TKVChaveOrdem& chave = FConsulta.Ordem.last();
    const bool ordenada = FConsulta.OrdemSemIndice && campos != CamposChave();
    contar = contar && ordenada;
    if (ordenada) {
        // Sorted rows: the engine sorts the keys alone and the page's rows are then read by
        // their unique key, a sort several times smaller than one of whole rows. The sort has
        // every row of the list in hand: counted there, they cost no second read.
        const QString contagem = contar ? QStringLiteral(", COUNT(*) OVER () AS ") + kContadas : QString();
        q->SQL() << QStringLiteral("SELECT ") + campos + (contar ? QStringLiteral(", KV_PAGINA.") + kContadas : QString())
                 << QStringLiteral("FROM ") + FConsulta.Tabela
                 << QStringLiteral("JOIN (SELECT FIRST (:pkvQuantidade) %1 AS KV_CHAVE%2 FROM %3")
                        .arg(chave.Coluna, contagem, FConsulta.Tabela);
        if (!where.isEmpty())
            q->SQL() << where;
        q->SQL() << ordem + QStringLiteral(") KV_PAGINA ON %1 = KV_PAGINA.KV_CHAVE").arg(chave.Coluna) << ordem;
    } else {
        q->SQL() << QStringLiteral("SELECT FIRST (:pkvQuantidade) ") + campos << QStringLiteral("FROM ") + FConsulta.Tabela;
        if (!where.isEmpty())
            q->SQL() << where;
        q->SQL() << ordem;
    }
    Vincular(*q, parametros);
    q->SetParam(QStringLiteral("pkvQuantidade"), n);
    q->Open();
    TKVLinhas linhas = TKVLinhas::Ler(*q);
    if (contar) {
        // The count leaves the rows: they keep the list's own columns.
        const int i = linhas.Estrutura.indexOf(kContadas);
        linhas.Total = linhas.Valores.empty() ? 0 : linhas.Valores.front().value(i).toInt();
        linhas.Estrutura.remove(i);
        for (auto& l : linhas.Valores)
            l.removeAt(i);
    }
    return linhas;
}

TKVLinhas TKVLeitorKeyset::Ler(TSentido sentido, const QVariantList* ancora, bool inclusivo, int n, bool soChaves) const
{
    // Off the window's thread (a job's reads) a sample picks the sort or the index.
    if (FConsulta.OrdemSemIndice && !soChaves && n > 0 && TKVTarefa::TExecucao::Atual() != nullptr)
        return LerOrdenada(sentido, ancora, inclusivo, n);
    return LerSegmentos(sentido, ancora, inclusivo, n, soChaves);
}

TKVLeitorKeyset::TCaminho TKVLeitorKeyset::Caminho(TSentido sentido, const QVariantList* ancora, bool inclusivo,
                                                   int n) const
{
    if (FConsulta.Filtro.isEmpty())
        return TCaminho::Indice;
    // The first entries the walk would read, in its order, without the filter: how many the
    // filter keeps among them.
    TKVConsulta semFiltro = FConsulta;
    semFiltro.OrdemSemIndice = false;
    semFiltro.Filtro.clear();
    const QList<TSegmento> segmentos = Segmentos(sentido, ancora, inclusivo);
    const TSegmento& s = segmentos.first();
    auto q = KVData::CreateQuery(FConexao);
    q->SQL() << QStringLiteral("SELECT COUNT(*) AS KV_AMOSTRA, COALESCE(SUM(KV_PASSA), 0) AS KV_PASSA FROM (")
             << QStringLiteral("SELECT FIRST (:pkvAmostra) IIF((%1), 1, 0) AS KV_PASSA FROM %2")
                    .arg(FConsulta.Filtro.join(QStringLiteral(") AND (")), FConsulta.Tabela);
    const QString where = semFiltro.Where(s.Predicado.isEmpty() ? QStringList() : QStringList{s.Predicado});
    if (!where.isEmpty())
        q->SQL() << where;
    q->SQL() << semFiltro.OrderBy(sentido == TSentido::Decrescente) + QStringLiteral(")");
    Vincular(*q, s.Parametros);
    q->SetParam(QStringLiteral("pkvAmostra"), kAmostra);
    q->Open();
    const qint64 amostra = q->FieldAsInteger(QStringLiteral("KV_AMOSTRA"));
    const qint64 passa = q->FieldAsInteger(QStringLiteral("KV_PASSA"));
    // The walk ends within the sample: it alone, at once.
    if (passa >= n || (amostra < kAmostra && segmentos.size() == 1))
        return TCaminho::Indice;
    // So few kept that the walk would read on far longer than the sort.
    if (passa == 0 || n * amostra / passa > kEntradasMaximasDoPasso)
        return TCaminho::Ordenar;
    return TCaminho::Indice;
}

TKVLinhas TKVLeitorKeyset::LerOrdenada(TSentido sentido, const QVariantList* ancora, bool inclusivo, int n) const
{
    // A sorted list's rows come from the sort, which reads the whole list once however many
    // rows pass its filter, or from a walk along the index of the list's order, which stops at
    // the n-th row that passes (early when the filter keeps many).
    if (Caminho(sentido, ancora, inclusivo, n) == TCaminho::Indice) {
        TKVConsulta pelaOrdem = FConsulta;
        pelaOrdem.OrdemSemIndice = false;
        return TKVLeitorKeyset(pelaOrdem, FConexao).LerSegmentos(sentido, ancora, inclusivo, n, false);
    }
    // From the list's start or end the sort's rows are the list's first (or last): it counts
    // them on its way.
    return LerSegmentos(sentido, ancora, inclusivo, n, false, ancora == nullptr);
}

TKVLinhas TKVLeitorKeyset::LerSegmentos(TSentido sentido, const QVariantList* ancora, bool inclusivo, int n,
                                        bool soChaves, bool contar) const
{
    const QString campos = soChaves ? CamposChave() : FConsulta.Campos;
    const QString ordem = FConsulta.OrderBy(sentido == TSentido::Decrescente);
    TKVLinhas out;
    for (const TSegmento& s : Segmentos(sentido, ancora, inclusivo)) {
        const int falta = n - out.Count();
        if (falta <= 0)
            break;
        // Without an anchor the list is one segment: its count is the list's.
        TKVLinhas parte = Executar(campos, s.Predicado, s.Parametros, ordem, falta, contar && !ancora);
        if (out.Estrutura.isEmpty())
            out.Estrutura = parte.Estrutura;
        out.Total = parte.Total;
        for (auto& l : parte.Valores)
            out.Valores.push_back(std::move(l));
    }
    return out;
}

TKVLinhas TKVLeitorKeyset::LerFaixa(int primeira, int ultima) const
{
    auto q = KVData::CreateQuery(FConexao);
    q->SQL() = FConsulta.SQL();
    q->SQL() << QStringLiteral("ROWS :pkvDe TO :pkvAte");
    Vincular(*q, {});
    q->SetParam(QStringLiteral("pkvDe"), std::max(1, primeira));
    q->SetParam(QStringLiteral("pkvAte"), std::max(1, ultima));
    q->Open();
    return TKVLinhas::Ler(*q);
}

int TKVLeitorKeyset::ContarCom(const QString& predicado, const QVariantMap& parametros) const
{
    auto q = KVData::CreateQuery(FConexao);
    q->SQL() << QStringLiteral("SELECT COUNT(*) AS QTD") << QStringLiteral("FROM ") + FConsulta.Tabela;
    const QString where = FConsulta.Where(predicado.isEmpty() ? QStringList() : QStringList{predicado});
    if (!where.isEmpty())
        q->SQL() << where;
    Vincular(*q, parametros);
    q->Open();
    return q->Eof() ? 0 : q->FieldAsInteger(QStringLiteral("QTD"));
}

int TKVLeitorKeyset::Contar() const { return ContarCom(QString(), {}); }

int TKVLeitorKeyset::ContarAntes(const QVariantList& chave, int total) const
{
    if (total >= 0 && !chave.value(0).isNull()) {
        // The rows from the key on are one range of the index; the rows before it would be a
        // range plus every NULL of the first key, which the engine finds only by reading the
        // whole list.
        int depois = 0;
        for (const TSegmento& s : Segmentos(TSentido::Crescente, &chave, true))
            depois += ContarCom(s.Predicado, s.Parametros);
        return std::max(0, total - depois);
    }
    int antes = 0;
    for (const TSegmento& s : Segmentos(TSentido::Decrescente, &chave, false))
        antes += ContarCom(s.Predicado, s.Parametros);
    return antes;
}

std::optional<QVariantList> TKVLeitorKeyset::Primeira(const QString& predicado, const QVariantMap& parametros,
                                                      bool semIndice) const
{
    TKVLinhas linhas;
    if (semIndice && !FConsulta.OrdemSemIndice) {
        TKVConsulta ordenada = FConsulta;
        ordenada.OrdemSemIndice = true;
        linhas = TKVLeitorKeyset(ordenada, FConexao).Executar(CamposChave(), predicado, parametros,
                                                               ordenada.OrderBy(false), 1);
    } else {
        linhas = Executar(CamposChave(), predicado, parametros, FConsulta.OrderBy(false), 1);
    }
    if (linhas.Valores.empty())
        return std::nullopt;
    return Chave(linhas.Estrutura, linhas.Valores.front());
}

std::optional<QVariantList> TKVLeitorKeyset::Encontrar(const QString& campo, QMetaType tipo, const QString& texto,
                                                       const TKVOpcoesLocalizar& opcoes) const
{
    if (texto.isEmpty() || !KVFiltro::NomeValido(campo))
        return std::nullopt;
    const QString expr = FConsulta.Expressao(campo);
    if (!KVFiltro::NomeValido(expr))
        return std::nullopt;
    const QString p = QLatin1Char(':') + kBusca;
    QVariantMap parametros;
    if (tipo.id() == QMetaType::QDate || tipo.id() == QMetaType::QDateTime) {
        const QDate data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            return std::nullopt;
        parametros.insert(kBusca, data);
        return Primeira(expr + QStringLiteral(" = ") + p, parametros, true);
    }
    parametros.insert(kBusca, texto);
    if (EhNumero(tipo)) {
        const QString cast = QStringLiteral("CAST(%1 AS VARCHAR(30))").arg(expr);
        return Primeira(cast + (opcoes.CampoInteiro ? QStringLiteral(" = ") : QStringLiteral(" STARTING WITH ")) + p,
                        parametros, true);
    }
    const QString op = opcoes.CampoInteiro ? QStringLiteral(" = ") : QStringLiteral(" STARTING WITH ");
    const TKVChaveOrdem& primeira = FConsulta.Ordem.first();
    const bool chaveDaOrdem = primeira.Texto && !FConsulta.OrdemSemIndice
                              && primeira.Campo().compare(campo, Qt::CaseInsensitive) == 0;
    // Letter case told apart: the bytes are compared, whatever the column's collation says.
    if (opcoes.DiferenciarMaiusculas)
        return Primeira(expr + QStringLiteral(" COLLATE UTF8") + op + p, parametros, true);
    // The column's own order already ignores case: its index answers at once.
    if (chaveDaOrdem && primeira.SemCaixa)
        return Primeira(expr + op + p, parametros, false);
    // A text without letters is the same in either case: the column is compared as it is,
    // which lets the engine use an index of it.
    if (SemLetras(texto))
        return Primeira(expr + op + p, parametros, !chaveDaOrdem);
    if (chaveDaOrdem) {
        // In the list's order every spelling of a text sorts after its upper-case one, so when
        // a row starts with the upper-case text, the first of them is the first match: the
        // index answers at once instead of the whole list being read.
        const QString maiuscula = MaiusculaQueOrdenaPrimeiro(texto);
        if (!maiuscula.isEmpty()) {
            QVariantMap direto{{kBusca, maiuscula}};
            if (auto chave = Primeira(expr + op + p, direto, false))
                return chave;
        }
    }
    return Primeira(QStringLiteral("UPPER(%1)%2UPPER(%3)").arg(expr, op, p), parametros, true);
}

std::optional<QVariantList> TKVLeitorKeyset::Encontrar(const TKVTabelaModel& modelo, const QString& campo,
                                                       const QString& texto, const TKVOpcoesLocalizar& opcoes) const
{
    // Only a column of the list may be searched.
    const int i = modelo.Estrutura().indexOf(campo.trimmed());
    if (modelo.Coluna(campo) < 0 || i < 0)
        return std::nullopt;
    return Encontrar(campo, modelo.Estrutura().field(i).metaType(), texto, opcoes);
}

std::optional<QVariantList> TKVLeitorKeyset::ChaveDe(const QString& campo, const QVariant& valor) const
{
    const QString expr = FConsulta.Expressao(campo);
    if (!KVFiltro::NomeValido(expr) || valor.isNull())
        return std::nullopt;
    // Sorted, not walked: the equality finds the row through its own index at once.
    return Primeira(expr + QStringLiteral(" = :") + kBusca, {{kBusca, valor}}, true);
}

QVariantList TKVLeitorKeyset::Chave(const QSqlRecord& estrutura, const QList<QVariant>& valores) const
{
    QVariantList chave;
    for (const TKVChaveOrdem& k : FConsulta.Ordem) {
        const int i = estrutura.indexOf(k.Campo());
        if (i < 0)
            throw EKVException(QStringLiteral("A coluna de ordenação '%1' não está na lista.").arg(k.Campo()));
        chave << valores.value(i);
    }
    return chave;
}

QVariantList TKVLeitorKeyset::Chave(const TKVTabelaModel& modelo, int row) const
{
    QVariantList chave;
    for (const TKVChaveOrdem& k : FConsulta.Ordem)
        chave << modelo.Valor(row, k.Campo());
    return chave;
}
