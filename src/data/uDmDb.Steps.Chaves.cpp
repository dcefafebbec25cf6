/*
 * Brings an existing database up to the keys, indexes and password form that the program expects.
 * Two constant lists, one of natural keys and one of indexes, drive the loops, and the catalogue
 * is asked before the schema is changed, so a second run skips what is already there. A change
 * that fails is logged and the work goes on with the next. Rows that stand in the way of a key are
 * kept, and the key is left out.
 */
#include "uDmDb.Steps.h"

#include "KV.Data.Unidac.h"
#include "KV.EntityMananger.h"
#include "KV.System.Environment.h"
#include "Opcao.Senha.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The natural key of every table that rows are addressed by, and the name of the unique index
// that stands for it where the table has no primary or unique key of its own.
struct TChave
{
    // Table and column names are written in upper case, as the engine stores unquoted names.
    const char* Tabela;
    QStringList Colunas;
    const char* Indice;
};

// Built on the first call and kept for the life of the program, so the reference stays valid.
const QList<TChave>& Chaves()
{
    static const QList<TChave> chaves = {
        {"OPCAO", {"ID_OPERADORA", "ID_TRIMESTRE"}, "UK_OPCAO_PAR"},
        {"OPERADORAOPCAO", {"OPERADORAID"}, "UK_OPERADORAOPCAO"},
        {"OPERADORA", {"ID_OPERADORA", "ID_TRIMESTRE"}, "UK_OPERADORA"},
        {"PLANO", {"ID_OPERADORA", "TIPO_PLANO", "ID_PLANO"}, "UK_PLANO"},
        {"BENEFICIARIO", {"BENEFICIARIOID"}, "UK_BENEFICIARIO"},
        {"BENEFICIARIO_ANS", {"BENEFICIARIOID"}, "UK_BENEFICIARIO_ANS"},
        {"BENEFICIARIOERRO", {"BENEFICIARIOERROID"}, "UK_BENEFICIARIOERRO"},
        {"BENEFICIARIOANSERRO", {"BENEFICIARIOANSERROID"}, "UK_BENEFICIARIOANSERRO"},
        {"MOVIMENTO", {"MOVIMENTOID"}, "UK_MOVIMENTO"},
        {"MOVIMENTOERRO", {"MOVIMENTOERROID"}, "UK_MOVIMENTOERRO"},
        {"IMPORTA", {"IMPORTAID"}, "UK_IMPORTA"},
        {"IMPORTAERRO", {"IMPORTAERROID"}, "UK_IMPORTAERRO"},
        {"ENVIO", {"ID_OPERADORA", "ID_TRIMESTRE", "SEQUENCIAL"}, "UK_ENVIO"},
        {"BACKUPCONFIG", {"OPERADORAID"}, "UK_BACKUPCONFIG"},
        {"ERRO", {"ERROID"}, "UK_ERRO"},
        {"RPX_PROTOCOLO", {"ID_OPERADORA", "ID_TRIMESTRE", "ID_PROTOCOLO"}, "UK_RPX_PROTOCOLO"},
        {"TB_SEXO", {"ID_SEXO"}, "UK_TB_SEXO"},
        {"TB_UF", {"ID_UF"}, "UK_TB_UF"},
        {"TB_MUNICIPIO", {"ID_MUNICIPIO"}, "UK_TB_MUNICIPIO"},
        {"TB_MOTIVO_CANCELAMENTO", {"ID_MOTIVO_CANCELAMENTO"}, "UK_TB_MOTIVO_CANCELAMENTO"},
        {"TB_RELACAO_DEPENDENCIA", {"ID_RELACAO_DEPENDENCIA"}, "UK_TB_RELACAO_DEPENDENCIA"},
        {"TB_TIPO_MOVIMENTO", {"ID_TIPO_MOVIMENTO"}, "UK_TB_TIPO_MOVIMENTO"},
        {"DBINFO", {"DBINFOID"}, "UK_DBINFO"},
    };
    return chaves;
}

// An index of the lookups and list pages: its name, table, columns and direction.
struct TIndice
{
    const char* Nome;
    const char* Tabela;
    QStringList Colunas;
    bool Descendente;
};

// The order here is the order of creation and of the progress display. An entry added here is both
// created and checked, since KVCriarIndices and KVIndicesAusentes walk the same list.
const QList<TIndice>& Indices()
{
    static const QList<TIndice> indices = {
        {"IDX_MOVIMENTOERRO_MOVIMENTOID", "MOVIMENTOERRO", {"MOVIMENTOID"}, false},
        {"IDX_IMPORTAERRO_IMPORTAID", "IMPORTAERRO", {"IMPORTAID"}, false},
        {"IDX_RPX_REJEITADOS_ERRO_ID", "RPX_REJEITADOS_ERRO", {"ID_OPERADORA", "ID_TRIMESTRE", "ID_PROTOCOLO", "ID"}, false},
        // The list pages sort by name both ways, and MAX(BENEFICIARIOID) reads a descending index
        // at once where an ascending key makes it scan the table.
        {"IDX_BENEFICIARIO_NOME", "BENEFICIARIO", {"ID_OPERADORA", "NOME", "BENEFICIARIOID"}, false},
        {"IDX_BENEFICIARIO_NOME_DESC", "BENEFICIARIO", {"ID_OPERADORA", "NOME", "BENEFICIARIOID"}, true},
        {"IDX_BENEFICIARIO_ID_DESC", "BENEFICIARIO", {"BENEFICIARIOID"}, true},
        {"IDX_BENEFICIARIO_ANS_NOME", "BENEFICIARIO_ANS", {"ID_OPERADORA", "NOME", "BENEFICIARIOID"}, false},
        {"IDX_BENEFICIARIO_ANS_NOME_DESC", "BENEFICIARIO_ANS", {"ID_OPERADORA", "NOME", "BENEFICIARIOID"}, true},
        {"IDX_BENEFICIARIO_ANS_ID_DESC", "BENEFICIARIO_ANS", {"BENEFICIARIOID"}, true},
    };
    return indices;
}

// Binds the values by position, in the order of the question marks. A failure is logged with the
// SQL, without the bound values, and returned as false instead of thrown, so one refused statement
// does not end the step.
bool Executar(TDBUpgradeContext& c, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(c.Work.Database());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    c.Log(sql + KVEnvironment::NewLine() + KVMotivoMotor::Texto(q.lastError()));
    return false;
}

// A unique key made only of columns of the natural key is enough. For OPCAO, a key on ID_OPERADORA
// alone already keeps the pair (ID_OPERADORA, ID_TRIMESTRE) from repeating. A key that also holds
// a third column does not count, as the pair could still repeat under it.
bool TemChaveUnica(TDBUpgradeContext& c, const TChave& k)
{
    for (const QStringList& unique : KVEntityMananger::TableUniqueKeys(QString::fromLatin1(k.Tabela), &c.Work)) {
        bool dentro = true;
        for (const QString& coluna : unique)
            dentro = dentro && k.Colunas.contains(coluna);
        if (dentro)
            return true;
    }
    return false;
}

// The settings row the program read at start-up was the first one: it keeps the mark, the
// other rows lose it, so the same pair is restored after the upgrade.
void MarcarLinhaDeOpcoes(TDBUpgradeContext& c)
{
    if (!c.HasColumn(QStringLiteral("OPCAO"), QStringLiteral("OPCAOID")))
        return;
    // RDB$DB_KEY is the engine's own row address, so it tells apart even rows that are equal in
    // every column. Three rows end as 1, 0, 0.
    Executar(c, QStringLiteral("UPDATE OPCAO SET OPCAOID = IIF(RDB$DB_KEY = (SELECT FIRST 1 RDB$DB_KEY FROM OPCAO), 1, 0)"));
}

// Creates the unique index only when the table exists, has no fitting key, has all the columns and
// holds no repeated key. The names come from the constant list and are spliced into the SQL
// because identifiers cannot be bound as parameters.
void GarantirChave(TDBUpgradeContext& c, const TChave& k)
{
    const QString tabela = QString::fromLatin1(k.Tabela);
    if (!c.HasTable(tabela) || TemChaveUnica(c, k))
        return;
    for (const QString& coluna : k.Colunas)
        if (!c.HasColumn(tabela, coluna))
            return;
    const QString colunas = k.Colunas.join(QStringLiteral(", "));
    // Counts the keys that repeat, not the rows: keys A, A, A, B give 1. A COUNT always returns
    // one row, so an empty list can only mean that the query failed.
    const QVariantList repetidas = c.Column(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 AS N FROM %1 GROUP BY %2 HAVING COUNT(*) > 1) D").arg(tabela, colunas));
    if (repetidas.isEmpty())
        return;   // the question failed; nothing is changed
    if (repetidas.first().toInt() > 0) {
        // Rows that repeat a key are the user's data: they stay, and the table goes without
        // the index until they are told apart.
        c.Log(QStringLiteral("A tabela %1 tem linhas repetidas em (%2): a chave única não foi criada e as linhas "
                             "foram mantidas.")
                  .arg(tabela, colunas));
        return;
    }
    Executar(c, QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(QLatin1String(k.Indice), tabela, colunas));
}

// Rejected-line critiques go with their line; databases made from the template never had the
// foreign key that says so.
void GarantirChaveEstrangeiraImportaErro(TDBUpgradeContext& c)
{
    if (c.HasConstraint(QStringLiteral("FK_IMPORTAERRO")) || !c.HasTable(QStringLiteral("IMPORTAERRO"))
        || !c.HasTable(QStringLiteral("IMPORTA")))
        return;
    // A null IMPORTAID is no orphan, since a foreign key accepts null. One row that points to a
    // missing line would make the engine refuse the constraint.
    const QVariantList orfas = c.Column(QStringLiteral(
        "SELECT COUNT(*) FROM IMPORTAERRO E WHERE E.IMPORTAID IS NOT NULL AND NOT EXISTS "
        "(SELECT 1 FROM IMPORTA I WHERE I.IMPORTAID = E.IMPORTAID)"));
    if (orfas.isEmpty())
        return;
    if (orfas.first().toInt() > 0) {
        c.Log(QStringLiteral("A tabela IMPORTAERRO tem críticas de linhas que não existem mais: a chave estrangeira "
                             "FK_IMPORTAERRO não foi criada e as críticas foram mantidas."));
        return;
    }
    // With the cascade, deleting a row of IMPORTA also deletes its rows in IMPORTAERRO.
    Executar(c, QStringLiteral("ALTER TABLE IMPORTAERRO ADD CONSTRAINT FK_IMPORTAERRO FOREIGN KEY (IMPORTAID) "
                               "REFERENCES IMPORTA (IMPORTAID) ON UPDATE CASCADE ON DELETE CASCADE"));
}

} // namespace

// Can run again on the same database: keys and constraints already present are passed over, and
// the options mark is simply worked out anew.
void KVGarantirChaves(TDBUpgradeContext& c)
{
    MarcarLinhaDeOpcoes(c);
    for (const TChave& k : Chaves())
        GarantirChave(c, k);
    GarantirChaveEstrangeiraImportaErro(c);
}

void KVProtegerSenhasGravadas(TDBUpgradeContext& c)
{
    for (const char* nome : {"SENHA_ANS", "SMTPSENHA", "PROXYSENHA"}) {
        const QString coluna = QString::fromLatin1(nome);
        if (!c.HasColumn(QStringLiteral("OPCAO"), coluna))
            continue;
        const QVariantList valores =
            c.Column(QStringLiteral("SELECT DISTINCT %1 FROM OPCAO WHERE %1 IS NOT NULL AND %1 <> ''").arg(coluna));
        for (const QVariant& v : valores) {
            const QString armazenado = v.toString();
            // Protecting a value twice would leave protected text, not the password, after one
            // reading.
            if (TOpcaoSenha::Protegida(armazenado))
                continue;
            QString protegido;
            try {
                protegido = TOpcaoSenha::Proteger(armazenado);
            } catch (const EKVException& e) {
                // The next save of the options protects it; the password is never logged.
                c.Log(QStringLiteral("OPCAO.%1: %2").arg(coluna, e.message()));
                continue;
            }
            QSqlQuery q(c.Work.Database());
            // Matching on the old value reaches every row that holds the same password, with no
            // need of a row key.
            q.prepare(QStringLiteral("UPDATE OPCAO SET %1 = ? WHERE %1 = ?").arg(coluna));
            q.addBindValue(protegido);
            q.addBindValue(armazenado);
            if (!q.exec())
                c.Log(QStringLiteral("UPDATE OPCAO SET %1: %2").arg(coluna, KVMotivoMotor::Texto(q.lastError())));
        }
    }
}

// Counts every entry passed, created or not, so the bar always reaches its end: with nine entries
// the first shows "1 de 9" at position 0 and the closing call stands at 9.
void KVCriarIndices(TDBUpgradeContext& c)
{
    const QList<TIndice>& indices = Indices();
    int feitos = 0;
    for (const TIndice& i : indices) {
        const QString tabela = QString::fromLatin1(i.Tabela);
        const QString nome = QString::fromLatin1(i.Nome);
        c.Progress(QStringLiteral("Criando o índice %1 (%2 de %3)").arg(nome).arg(feitos + 1).arg(indices.size()), feitos,
                   static_cast<int>(indices.size()));
        // Judged by columns and direction, not by name: an index of another name that starts with
        // these columns is enough.
        if (c.HasTable(tabela) && !c.HasIndexOn(tabela, i.Colunas, i.Descendente))
            Executar(c, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                            .arg(i.Descendente ? QStringLiteral("DESCENDING ") : QString(), nome, tabela,
                                 i.Colunas.join(QStringLiteral(", "))));
        ++feitos;
    }
    c.Progress(QStringLiteral("Índices criados"), feitos, static_cast<int>(indices.size()));
}

// The check of the step that runs KVCriarIndices: an empty string means complete. It repeats the
// same condition, so a creation that was only logged as failed shows up here, while a table that
// does not exist counts as nothing missing.
QString KVIndicesAusentes(TDBUpgradeContext& c)
{
    QStringList ausentes;
    for (const TIndice& i : Indices()) {
        const QString tabela = QString::fromLatin1(i.Tabela);
        if (c.HasTable(tabela) && !c.HasIndexOn(tabela, i.Colunas, i.Descendente))
            ausentes << QString::fromLatin1(i.Nome);
    }
    return ausentes.isEmpty() ? QString() : QStringLiteral("faltam os índices ") + ausentes.join(QStringLiteral(", "));
}
