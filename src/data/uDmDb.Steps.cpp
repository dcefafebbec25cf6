#include "uDmDb.Steps.h"

#include "KV.DBUpdate.h"
#include "KV.Data.CatalogoErro.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "dovrin.model.erro.dao.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The catalogue lines of those codes, in catalogue order.
QStringList CatalogueLines(const std::function<bool(const QString& code)>& wanted)
{
    // Relies on each catalogue line beginning with its four-character code, leading zeros
    // included, as in 0912.
    QStringList result;
    for (const QString& line : KVCatalogoErroLines()) {
        if (wanted(line.left(4)))
            result << line;
    }
    return result;
}

// Compares as numbers, so the text 0912 lies within 912 to 916. A code that is not a number
// becomes 0, which is below the ranges used here.
bool InRange(const QString& code, int from, int to)
{
    const int n = code.toInt();
    return n >= from && n <= to;
}

// Where the generator already exists the statement fails, is logged, and the generator keeps its
// current value.
void CriarGenerator(TDBUpgradeContext& c, const QString& name)
{
    c.Direct(QStringLiteral("Create Generator ") + name);
}

// The trigger numbers a row only when the insert leaves the field null; an id given by the caller
// is kept and the generator does not move.
void CriarTriggerAutoIncremento(TDBUpgradeContext& c, const QString& table, const QString& field,
                                const QString& generator)
{
    c.Direct(QStringLiteral("CREATE TRIGGER TRIGGER_%1 FOR %1 ACTIVE BEFORE INSERT POSITION 0\r\n"
                            "AS\r\nBEGIN\r\n  IF (NEW.%2 IS NULL) THEN NEW.%2 = GEN_ID(%3, 1);\r\nEND")
                 .arg(table, field, generator));
}

// The engine keeps the not-null flag itself; ALTER COLUMN sets it once no row is null.
void DefinirNotNull(TDBUpgradeContext& c, const QString& table, const QString& field)
{
    const QString sql = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(table, field);
    QSqlQuery query(c.Work.Database());
    // A failure is logged and reported but not thrown, so the caller goes on to its next
    // statement.
    if (!query.exec(sql)) {
        const QString text = QStringLiteral("Erro ao tentar atualizar a versão do banco") + KVEnvironment::NewLine(2)
                             + QStringLiteral("EKVDatabaseError") + KVMotivoMotor::Mensagem(query.lastError());
        c.Log(sql + KVEnvironment::NewLine() + KVMotivoMotor::Texto(query.lastError()));
        TKVDBUpdate::ReportScriptError(text);
    }
}

void AdicionarChavePrimaria(TDBUpgradeContext& c, const QString& table, const QString& field)
{
    c.Required(QStringLiteral("ALTER TABLE ") + table.toUpper() + KVEnvironment::NewLine()
               + QStringLiteral(" ADD PRIMARY KEY (") + field.toUpper() + QLatin1Char(')'));
}

// Repairs both beneficiary tables in a fixed order: first the empty dates become null, then
// situacao 0 becomes 1, then rows with a cancellation date become 3. A row with situacao 0 and a
// real cancellation date therefore passes through 1 and ends as 3. The first statement that fails
// throws.
void CorrigirDadosIncorreto(TDBUpgradeContext& c)
{
    for (const QString& table : {QStringLiteral("Beneficiario_ans"), QStringLiteral("Beneficiario")}) {
        // 30 December 1899 is day zero of the OLE date count; here it is a date that was never
        // filled in, not a real one.
        const QDate zero(1899, 12, 30);
        for (const QString& column : {QStringLiteral("Data_Cancelamento"), QStringLiteral("Data_Reativacao")}) {
            QSqlQuery q(c.Work.Database());
            q.prepare(QStringLiteral("update %1 set %2 = null where %2 = ?").arg(table, column));
            q.addBindValue(zero);
            if (!q.exec())
                throw EKVDatabaseError(KVMotivoMotor::Mensagem(q.lastError()));
        }
        // Must come before the update to 3: run after it, a cancelled row would still end as 3,
        // but a row would be judged on a state not yet settled.
        QSqlQuery q(c.Work.Database());
        q.prepare(QStringLiteral("update %1 set situacao = ? where situacao = ?").arg(table));
        q.addBindValue(QStringLiteral("1"));
        q.addBindValue(QStringLiteral("0"));
        if (!q.exec())
            throw EKVDatabaseError(KVMotivoMotor::Mensagem(q.lastError()));
        QSqlQuery q4(c.Work.Database());
        q4.prepare(QStringLiteral("update %1 set situacao = '3' where data_cancelamento is not null "
                                  "and data_cancelamento <> ?")
                       .arg(table));
        q4.addBindValue(zero);
        if (!q4.exec())
            throw EKVDatabaseError(KVMotivoMotor::Mensagem(q4.lastError()));
    }
}

// The catalogue column types changed over the releases; the messages are kept across the
// change and written back in the database's own character set.
void MigrarBlobsErro(TDBUpgradeContext& c)
{
    // Reconnecting lets this connection see the table as the other one left it.
    c.Work.Disconnect();
    c.Work.Connect();
    QList<QPair<QString, QString>> saved;
    {
        // Only the code and MsgErro are carried over; DETMSGERRO and ACAOCORRECAOERRO are created
        // again without content. The inner block ends the query before its connection is closed.
        QSqlQuery q(c.Work.Database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT ErroID, MsgErro FROM Erro")))
            throw EKVDatabaseError(KVMotivoMotor::Mensagem(q.lastError()));
        while (q.next())
            saved.append({q.value(0).toString(), q.value(1).toString()});
    }
    c.Work.Disconnect();
    c.Work.Connect();
    // Three separate statements, so a column that is not there fails alone and the others are
    // still dropped.
    c.Direct(QStringLiteral("ALTER TABLE ERRO DROP MSGERRO"));
    c.Direct(QStringLiteral("ALTER TABLE ERRO DROP DETMSGERRO"));
    c.Direct(QStringLiteral("ALTER TABLE ERRO DROP ACAOCORRECAOERRO"));
    // One statement for the three columns: it succeeds or fails as a whole, and one column left
    // over from the drops above would make it fail.
    c.Direct(QStringLiteral("ALTER TABLE ERRO ADD MSGERRO BLOB SUB_TYPE 1 CHARACTER SET UTF8, "
                            "ADD DETMSGERRO BLOB SUB_TYPE 1 CHARACTER SET UTF8, "
                            "ADD ACAOCORRECAOERRO BLOB SUB_TYPE 1 CHARACTER SET UTF8"));
    // Written back through bound values by code. A message that cannot be written is logged and
    // the rest still go in.
    for (const auto& [code, message] : saved) {
        QSqlQuery q(c.Work.Database());
        q.prepare(QStringLiteral("UPDATE Erro SET MsgErro = ? WHERE ErroID = ?"));
        q.addBindValue(message);
        q.addBindValue(code);
        if (!q.exec())
            c.Log(QStringLiteral("UPDATE Erro ") + code + QStringLiteral(": ") + KVMotivoMotor::Texto(q.lastError()));
    }
}

// The usual check of a step. With two columns missing it returns, for instance, "falta
// IMPORTA.ERROID, IMPORTA.TIPOALERTA"; an empty string means that all are there.
QString NeedColumns(TDBUpgradeContext& c, const QString& table, const QStringList& columns)
{
    QStringList missing;
    for (const QString& column : columns) {
        if (!c.HasColumn(table, column))
            missing << table + QLatin1Char('.') + column;
    }
    return missing.isEmpty() ? QString() : QStringLiteral("falta ") + missing.join(QStringLiteral(", "));
}

// Called without a folder, so it cleans the application's data directory. It serves two steps, and
// the later one finds only what has appeared since.
void LimparArquivos(TDBUpgradeContext& c)
{
    const QStringList removed = KVExcluirArquivosTemporariosAtualizacao();
    if (!removed.isEmpty())
        c.Log(QStringLiteral("Removidos: ") + removed.join(QStringLiteral(", ")));
}

// Versions must be added in ascending order, because DBUpgradeStepsAfter returns them in list
// order without sorting.
std::vector<TDBUpgradeStep> BuildSteps()
{
    using C = TDBUpgradeContext;
    std::vector<TDBUpgradeStep> s;
    // A step added without a check gets an empty function, so whoever runs the checks must test
    // for that first.
    auto add = [&s](const char* v, std::function<void(C&)> run, std::function<QString(C&)> check = {}) {
        s.push_back({QString::fromLatin1(v), std::move(run), std::move(check)});
    };
    // Four columns in one ALTER: if one of them already exists, none is added.
    add("1.0.6.0", [](C& c) {
        c.Direct("ALTER TABLE Opcao ADD ultimo_formato_importado varchar(3), ADD ultimo_arquivo_movimento "
                 "varchar(255), ADD ultimo_arquivo_beneficiario varchar(255), ADD ultimo_arquivo_plano varchar(255)");
    });
    add("1.0.8.0", [](C& c) {
        c.Direct("ALTER TABLE ERROS_IMPORTACAO ADD CPF VARCHAR(11), ADD DESCRICAO_PROCEDIMENTO VARCHAR(20), "
                 "ADD ID_TIPO_MOVIMENTO VARCHAR(2)");
        c.Direct("ALTER TABLE OPCAO ADD ENVIAR_XML_SEM_VALIDAR varchar(1)");
    });
    // The tables are dropped first so that they can be created in the new shape. On a database
    // without them the DROP fails, is logged, and the step goes on.
    add("1.0.9.0", [](C& c) {
        c.Command("DROP TABLE RPX_BENEFICIARIO");
        c.Direct("CREATE TABLE RPX_BENEFICIARIO (ID_OPERADORA VARCHAR(6) NOT NULL, ID_TRIMESTRE VARCHAR(6) NOT NULL, "
                 "ID INTEGER NOT NULL, ID_BENEFICIARIO VARCHAR(30), CCO VARCHAR(12), NOME VARCHAR(70), "
                 "ID_TIPO_MOVIMENTO INTEGER, DESCRICAO_MOVIMENTO VARCHAR(12))");
        c.Command("ALTER TABLE RPX_BENEFICIARIO ADD CONSTRAINT PK_RPX_BENEFICIARIO PRIMARY KEY "
                  "(ID_OPERADORA, ID_TRIMESTRE, ID)");
        c.Command("DROP TABLE RPX_ERROS");
        c.Direct("CREATE TABLE RPX_ERROS (ID_OPERADORA VARCHAR(6), ID_TRIMESTRE VARCHAR(6), ID INTEGER, "
                 "CODIGO_CAMPO INTEGER, DESCRICAO_CAMPO VARCHAR(150), VALOR_CAMPO VARCHAR(100), CODIGO_ERRO INTEGER, "
                 "MENSAGEM_ERRO VARCHAR(200))");
        c.Command("CREATE INDEX RPX_ERROS_IDX1 ON RPX_ERROS (ID_OPERADORA, ID_TRIMESTRE, ID)");
    });
    // The UPDATE fills the rows that exist now; with no column default, later rows start as null
    // unless the insert says otherwise.
    add("1.1.0.0", [](C& c) {
        c.Command("ALTER TABLE Opcao ADD NAO_VALIDAR_CODIGO_PLANO VARCHAR(1)");
        c.Command("UPDATE Opcao SET NAO_VALIDAR_CODIGO_PLANO = 'N'");
    });
    add("1.1.1.0", [](C& c) {
        c.Command("DROP TABLE RPX_BENEFICIARIO");
        c.Command("DROP TABLE RPX_ERROS");
        // The same three leading columns open all six tables; together they are the parent's key
        // and the foreign key of the other five.
        const QString head = "ID_OPERADORA VARCHAR(6) NOT NULL, ID_TRIMESTRE VARCHAR(6) NOT NULL, "
                             "ID_PROTOCOLO VARCHAR(10) NOT NULL, ";
        const QString cascade = " ON DELETE CASCADE ON UPDATE CASCADE";
        const QString toProtocolo = " FOREIGN KEY (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) REFERENCES "
                                    "RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO)";
        c.Direct("CREATE TABLE RPX_PROTOCOLO (" + head + "NOME_ARQUIVO VARCHAR(25), DATA DATE, HORA VARCHAR(6))");
        c.Command("ALTER TABLE RPX_PROTOCOLO ADD CONSTRAINT PK_RPX_PROTOCOLO PRIMARY KEY "
                  "(ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO)");
        // The cascades form a chain: deleting a row of OPERADORA deletes its protocols, and each
        // protocol takes its included, rejected and summary rows with it.
        c.Command("ALTER TABLE RPX_PROTOCOLO ADD CONSTRAINT FK_RPX_PROTOCOLO_1 FOREIGN KEY (ID_OPERADORA, "
                  "ID_TRIMESTRE) REFERENCES OPERADORA (ID_OPERADORA, ID_TRIMESTRE)" + cascade);
        const QList<QPair<QString, QString>> tables = {
            {"RPX_INCLUIDOS", "ID_BENEFICIARIO VARCHAR(30), CCO VARCHAR(12), NOME_BENEFICIARIO VARCHAR(70)"},
            {"RPX_CONSOLIDADO_ERRO", "CODIGO_ERRO INTEGER, MENSAGEM_ERRO VARCHAR(255), QUANTIDADE_OCORRENCIA_ERRO INTEGER"},
            {"RPX_CONSOLIDADO_PROCESSAMENTO",
             "ID_TIPO_MOVIMENTO INTEGER, DESCRICAO_MOVIMENTO VARCHAR(20), QUANTIDADE_REGISTROS INTEGER, "
             "QUANTIDADE_PROCESSADOS INTEGER, QUANTIDADE_REJEITADOS INTEGER, PERCENTUAL_ACERTO DECIMAL(15,2)"},
            {"RPX_REJEITADOS", "ID_BENEFICIARIO VARCHAR(30), CCO VARCHAR(12), NOME VARCHAR(70), ID_TIPO_MOVIMENTO "
                               "INTEGER, DESCRICAO_MOVIMENTO VARCHAR(12), ID INTEGER"},
            {"RPX_REJEITADOS_ERRO", "CODIGO_CAMPO INTEGER, DESCRICAO_CAMPO VARCHAR(150), VALOR_CAMPO VARCHAR(100), "
                                    "CODIGO_ERRO INTEGER, MENSAGEM_ERRO VARCHAR(200), ID INTEGER"}};
        const QStringList fks = {"FK_RPX_INCLUIDOS_1", "FK_RPX_CONSOLIDADO_ERRO_1", "FK_RPX_CONSOLIDADO_PROCESSAMENT",
                                 "FK_RPX_REJEITADOS_1", "FK_RPX_REJEITADOS_ERRO_1"};
        for (int i = 0; i < tables.size(); ++i) {
            c.Direct("CREATE TABLE " + tables[i].first + " (" + head + tables[i].second + ")");
            c.Command("ALTER TABLE " + tables[i].first + " ADD CONSTRAINT " + fks[i] + toProtocolo + cascade);
        }
        c.Command("ALTER TABLE Opcao ADD ULTIMO_ARQUIVO_RPX VARCHAR(255)");
    });
    add("1.1.2.0", [](C& c) { c.Command("ALTER TABLE Opcao ADD ULTIMO_ARQUIVO_RPX VARCHAR(255)"); });
    add("1.1.3.0", [](C& c) { c.Command("ALTER TABLE Opcao ADD SEQUENCIAL INTEGER"); });
    add("1.1.4.0", [](C& c) {
        c.Direct("CREATE TABLE BENEFICIARIO_ANS (ID_OPERADORA CHAR(6) NOT NULL, ID_BENEFICIARIO CHAR(30) NOT NULL, "
                 "NOME VARCHAR(70), NOME_MAE_BENEFICIARIO VARCHAR(70), DATA_NASCIMENTO DATE, ID_SEXO VARCHAR(1), "
                 "CPF VARCHAR(11), RG VARCHAR(30), RG_EMISSOR VARCHAR(30), PIS_PASEP VARCHAR(11), TIPO_ENDERECO "
                 "VARCHAR(255), ENDERECO VARCHAR(50), NUMERO_ENDERECO VARCHAR(5), COMPLEMENTO_ENDERECO VARCHAR(15), "
                 "BAIRRO VARCHAR(30), CEP VARCHAR(8), ID_MUNICIPIO INTEGER, ID_MUNICIPIO_RESIDENCIA INTEGER, "
                 "ID_RELACAO_DEPENDENCIA INTEGER, ID_BENEFICIARIO_TITULAR VARCHAR(30), RESIDE_EXTERIOR VARCHAR(1), "
                 "TIPO_CONTRATACAO INTEGER, DATA_ADESAO DATE, DATA_CANCELAMENTO DATE, ID_MOTIVO_CANCELAMENTO INTEGER, "
                 "DATA_REATIVACAO DATE, DATA_MIGRACAO DATE, COBERTURA_PARCIAL VARCHAR(1), ITENS_EXCLUIDO_COBERTURA "
                 "VARCHAR(1), CNPJ_PLANO_COLETIVO VARCHAR(14), CEI_PLANO_COLETIVO VARCHAR(14), CCO VARCHAR(12), "
                 "CNS VARCHAR(15), RPS VARCHAR(9), SCPA VARCHAR(20), MOTIVO_NAO_ENVIO VARCHAR(2), "
                 "RPS_ORIGEM_PORTABILIDADE VARCHAR(9), SITUACAO VARCHAR(1), TIPO_PROCEDIMENTO VARCHAR(3), "
                 "DECLARACAO_NASCIDO_VIVO VARCHAR(11), REPAD VARCHAR(20))");
    });
    add("1.1.5.0", [](C& c) {
        c.Command("DROP INDEX BENEFICIARIO_IDX1");
        c.Command("CREATE INDEX BENEFICIARIO_IDX1 ON BENEFICIARIO (CCO)");
        c.Command("ALTER TABLE BENEFICIARIO DROP CONSTRAINT PK_BENEFICIARIO");
    });
    add("1.1.6.0", [](C& c) { CorrigirDadosIncorreto(c); });
    add("1.1.7.0", [](C& c) {
        c.Command("DROP TABLE Erro");
        c.Direct("CREATE TABLE ERRO (ERROID VARCHAR(4) NOT NULL, CAMPO VARCHAR(60), DESCRICAO BLOB SUB_TYPE 1 "
                 "SEGMENT SIZE 16384)");
    });
    // Gives both beneficiary tables a numeric key in the only order that works on filled tables:
    // add the column as nullable, number the rows, then set NOT NULL, then add the primary key.
    add("1.1.8.0", [](C& c) {
        CriarGenerator(c, "GEN_ID_BENEFICIARIO_ANS");
        CriarGenerator(c, "GEN_ID_BENEFICIARIO_OPS");
        c.Command("ALTER TABLE BENEFICIARIO_ANS ADD BENEFICIARIOID INTEGER");
        c.Command("ALTER TABLE BENEFICIARIO ADD BENEFICIARIOID INTEGER");
        c.Update.SetErrorIGnore(true);
        // GEN_ID is evaluated for each row, so three rows get 1, 2 and 3 from a new generator. It
        // then stands at 3, and the trigger created below gives the next insert 4.
        c.Script("UPDATE BENEFICIARIO_ANS SET BENEFICIARIOID = (GEN_ID(GEN_ID_BENEFICIARIO_ANS,1)) ");
        c.Script("UPDATE BENEFICIARIO SET BENEFICIARIOID = (GEN_ID(GEN_ID_BENEFICIARIO_OPS,1)) ");
        // the work connection must see the columns and numbers just committed elsewhere
        c.Work.Disconnect();
        c.Work.Connect();
        // Each table keeps its own generator. A key that the engine refuses throws, which leaves
        // the tables below uncreated.
        for (const auto& [table, gen] : {QPair<QString, QString>{"Beneficiario_ANS", "GEN_ID_BENEFICIARIO_ANS"},
                                         QPair<QString, QString>{"Beneficiario", "GEN_ID_BENEFICIARIO_OPS"}}) {
            CriarTriggerAutoIncremento(c, table, "BeneficiarioID", gen);
            DefinirNotNull(c, table.toUpper(), "BENEFICIARIOID");
            AdicionarChavePrimaria(c, table, "BeneficiarioID");
        }
        c.Direct("CREATE TABLE BENEFICIARIOVALIDA (BENEFICIARIOVALIDAID INTEGER NOT NULL, BENEFICIARIOID INTEGER "
                 "NOT NULL, ORIGEMBENEFICIARIO varchar(3), ID_Operadora varchar(6), ERROS BLOB SUB_TYPE 1 SEGMENT "
                 "SIZE 16384, PRIMARY KEY (BENEFICIARIOVALIDAID))");
        CriarGenerator(c, "GEN_IDBENEFICIARIOVALIDA");
        CriarTriggerAutoIncremento(c, "BENEFICIARIOVALIDA", "BENEFICIARIOVALIDAID", "GEN_IDBENEFICIARIOVALIDA");
    });
    add("1.1.9.0", [](C& c) {
        c.Command("DROP TABLE Erro");
        c.Direct("CREATE TABLE ERRO (ERROID VARCHAR(4) NOT NULL, CAMPO VARCHAR(60), MSGERRO BLOB SUB_TYPE 1 SEGMENT "
                 "SIZE 16384 CHARACTER SET UTF8, DETMSGERRO BLOB SUB_TYPE 1 SEGMENT SIZE 16384 CHARACTER SET UTF8, "
                 "ACAOCORRECAOERRO BLOB SUB_TYPE 1 SEGMENT SIZE 16384 CHARACTER SET UTF8, PRIMARY KEY (ErroID))");
        // Goes over the connection that has just created ERRO, so the new table is visible to it.
        c.Catalogue(KVCatalogoErroLines());
        c.Command("DROP TABLE BeneficiarioValidaErro");
        c.Direct("CREATE TABLE BENEFICIARIOVALIDAERRO (ID_OPERADORA VARCHAR(6), BENEFICIARIOVALIDAERROID INTEGER NOT "
                 "NULL, BENEFICIARIOID INTEGER, ERROID VARCHAR(4), CONTEUDOCAMPO VARCHAR(100), ORIGEMBENEFICIARIO "
                 "VARCHAR(3), PRIMARY KEY (BENEFICIARIOVALIDAERROID))");
    });
    // Errors are set to be ignored before the drops, since any of these tables may be absent.
    add("1.2.0.0", [](C& c) {
        c.Update.SetErrorIGnore(true);
        for (const char* t : {"Validacao", "Opcao_validacao", "Versao"})
            c.Command(QStringLiteral("DROP TABLE ") + QLatin1String(t));
    });
    add("1.2.1.0", [](C& c) {
        // A NOT NULL column cannot join a filled table: add it, number the rows, then flag it.
        c.Script("ALTER TABLE MOVIMENTO ADD MOVIMENTOID BIGINT");
        c.Script("CREATE GENERATOR MOVIMENTO_MOVIMENTOID_GEN");
        // Trigger and UPDATE draw from the same generator, so rows inserted afterwards continue
        // the numbering instead of colliding with it.
        CriarTriggerAutoIncremento(c, "movimento", "MovimentoID", "MOVIMENTO_MOVIMENTOID_GEN");
        c.Script("Update Movimento set MovimentoID = (Gen_ID(MOVIMENTO_MOVIMENTOID_GEN, 1))");
        c.Script("ALTER TABLE MOVIMENTO ALTER COLUMN MOVIMENTOID SET NOT NULL");
        c.Script("ALTER TABLE MOVIMENTO ADD PRIMARY KEY (MOVIMENTOID)");
        c.Script("ALTER TABLE MOVIMENTO DROP ID");
    });
    add("1.2.2.0", [](C& c) {
        for (const char* t : {"BENEFICIARIOANSVALIDA", "BENEFICIARIOANSVALIDAERRO", "BENEFICIARIOOPSVALIDA",
                              "BENEFICIARIOOPSVALIDAERRO", "BENEFICIARIOVALIDA", "BENEFICIARIOVALIDAERRO"})
            c.Command(QStringLiteral("DROP TABLE ") + QLatin1String(t));
    });
    // Drops the key, widens the column from INTEGER to BIGINT and adds the key again. The
    // constraint names are ones the engine gave out, so they depend on how the database was built;
    // where a name differs, the DROP fails and is logged, and the other statements are still
    // tried.
    add("1.2.3.0", [](C& c) {
        for (const auto& [table, constraint] : {QPair<QString, QString>{"BENEFICIARIO", "INTEG_46"},
                                                QPair<QString, QString>{"BENEFICIARIO_ANS", "INTEG_45"}}) {
            c.Command("ALTER TABLE " + table + " DROP CONSTRAINT " + constraint);
            c.Command("ALTER TABLE " + table + " ALTER COLUMN BENEFICIARIOID TYPE BIGINT");
            c.Command("ALTER TABLE " + table + " ADD PRIMARY KEY (BENEFICIARIOID)");
        }
    });
    // Rows present now start with TEMERRO 'S'. The error table gets no trigger here, so the code
    // that inserts must supply BENEFICIARIOERROID.
    add("1.2.4.0", [](C& c) {
        c.Script("ALTER TABLE BENEFICIARIO ADD TEMERRO VARCHAR(1)");
        c.Script("UPDATE BENEFICIARIO SET TEMERRO = 'S'");
        c.Script("CREATE TABLE BENEFICIARIOERRO (BENEFICIARIOERROID BIGINT NOT NULL, BENEFICIARIOID BIGINT NOT NULL, "
                 "ERROID VARCHAR(4) NOT NULL, CONTEUDOCAMPO VARCHAR(100), PRIMARY KEY (BENEFICIARIOERROID))");
    });
    add("1.2.5.0", [](C& c) {
        c.Script("CREATE TABLE MOVIMENTOERRO (MOVIMENTOERROID BIGINT NOT NULL, MOVIMENTOID BIGINT NOT NULL, ERROID "
                 "VARCHAR(4) NOT NULL, CONTEUDOCAMPO VARCHAR(100), PRIMARY KEY (MOVIMENTOERROID))");
        c.Command("ALTER TABLE MOVIMENTOERRO ADD CONSTRAINT FK_MOVIMENTOERRO_1 FOREIGN KEY (ERROID) REFERENCES ERRO "
                  "(ERROID)");
    });
    add("1.2.6.0", [](C& c) {
        c.Script("ALTER TABLE BENEFICIARIO_ANS ADD TEMERRO VARCHAR(1)");
        c.Script("UPDATE BENEFICIARIO_ANS SET TEMERRO = 'S'");
    });
    add("1.2.7.0", [](C& c) {
        c.Script("CREATE TABLE BENEFICIARIOANSERRO (BENEFICIARIOANSERROID BIGINT NOT NULL, BENEFICIARIOID BIGINT NOT "
                 "NULL, ERROID VARCHAR(4) NOT NULL, CONTEUDOCAMPO VARCHAR(100), PRIMARY KEY (BENEFICIARIOANSERROID))");
    });
    add("1.2.8.0", [](C& c) { c.Command("ALTER TABLE OPCAO ADD TIPOVALIDACAO VARCHAR(1)"); });
    // Adds two groups of codes, 9901 to 9918 and 9920 to 9923; 9919 is left out.
    add("1.2.9.0", [](C& c) {
        QStringList lines = CatalogueLines([](const QString& code) {
            return InRange(code, 9901, 9918) || InRange(code, 9920, 9923);
        });
        for (QString& line : lines) {
            if (line.startsWith(QLatin1String("9907;")))
                line = line.section(QLatin1Char(';'), 0, 1)
                       + QStringLiteral(";A CNS deve ser preenchido para trimestres a partir de 2015/06");
        }
        c.Catalogue(lines);
    });
    add("1.3.0.0", [](C& c) {
        QStringList lines = CatalogueLines([](const QString& code) { return InRange(code, 9801, 9832); });
        for (QString& line : lines) {
            if (line.startsWith(QLatin1String("9832;")))
                line = line.trimmed();
        }
        c.Catalogue(lines);
    });
    add("1.3.1.0", [](C& c) {
        c.Command("ALTER TABLE MOVIMENTO ADD TEMERRO VARCHAR(1)");
        c.Command("UPDATE MOVIMENTO SET TEMERRO = 'S'");
    });
    // Three statements instead of one, so a column that already exists does not keep the other two
    // from being added.
    add("1.3.2.0", [](C& c) {
        c.Command("ALTER TABLE MOVIMENTOERRO ADD ID_BENEFICIARIO VARCHAR(30)");
        c.Command("ALTER TABLE MOVIMENTOERRO ADD NOME VARCHAR(70)");
        c.Command("ALTER TABLE MOVIMENTOERRO ADD CPF VARCHAR(11)");
    });
    add("1.3.3.0", [](C& c) { c.Catalogue(CatalogueLines([](const QString& code) { return code == "9924"; })); });
    add("1.3.4.0", [](C& c) {
        for (const char* t : {"BENEFICIARIOERRO", "BENEFICIARIOANSERRO", "MOVIMENTOERRO"})
            c.Command(QStringLiteral("ALTER TABLE %1 ADD TIPOALERTA VARCHAR(5)").arg(QLatin1String(t)));
    });
    add("1.3.5.0", [](C& c) {
        for (const char* t : {"BENEFICIARIO", "BENEFICIARIO_ANS", "MOVIMENTO"})
            c.Command(QStringLiteral("ALTER TABLE %1 ADD TEMERRO VARCHAR(1)").arg(QLatin1String(t)));
    });
    // ERROID is text, so the leading zero in '0410' is part of the key. An UPDATE for a code that
    // is not in the table touches no row and is no error.
    add("1.3.6.0", [](C& c) {
        c.Command("UPDATE ERRO SET MSGERRO = 'Já existe registro ativo com o mesmo CPF e plano e empresa contratante "
                  "na operadora' WHERE ERROID = '0410'");
        c.Command("UPDATE ERRO SET MSGERRO = 'Número do plano origem (PORTABILIDADE) não existe no sistema' "
                  "WHERE ERROID = '1101'");
    });
    add("1.3.7.0", [](C& c) {
        c.Command("CREATE INDEX IDX_BENEFICIARIO_ANS ON BENEFICIARIO_ANS (CCO)");
        c.Command("CREATE INDEX IDX_BENEFICIARIO ON BENEFICIARIO (CCO)");
    });
    add("1.3.8.0", [](C& c) {
        // On a database whose catalogue already holds 9925, the primary key refuses the insert;
        // that is logged and the step goes on.
        c.Command("INSERT INTO ERRO (ERROID, CAMPO, MSGERRO) VALUES ('9925', 'CEP', 'CEP inválido')");
        for (const char* t : {"BENEFICIARIO", "BENEFICIARIO_ANS"}) {
            c.Command(QStringLiteral("ALTER TABLE %1 DROP TIPO_CONTRATACAO").arg(QLatin1String(t)));
            c.Command(QStringLiteral("ALTER TABLE %1 DROP TIPO_PROCEDIMENTO").arg(QLatin1String(t)));
        }
        c.Command("CREATE TABLE OPERADORAOPCAO (OPERADORAID VARCHAR(6), VERIFICARBASEANS VARCHAR(1))");
    });
    add("1.3.9.0", [](C& c) { c.Command("ALTER TABLE OPCAO ADD PERMITEALTERARBASEANS VARCHAR(1)"); });
    add("1.4.0.0", [](C& c) {
        c.Command("CREATE INDEX IDX_BENEFICIARIO_ANS1 ON BENEFICIARIO_ANS (ID_OPERADORA, ID_BENEFICIARIO)");
    });
    // The leading column is ID_OPERADORA, so the index helps searches that give the operator and
    // then CPF, and so on from left to right.
    add("1.4.1.0", [](C& c) {
        c.Command("CREATE INDEX IDX_BENEFICIARIO_ANS2 ON BENEFICIARIO_ANS (ID_OPERADORA, CPF, RPS, SCPA, SITUACAO)");
    });
    add("1.4.2.0", [](C& c) {
        c.Command("CREATE INDEX IDX_BENEFICIARIO_ANS3 ON BENEFICIARIO_ANS (ID_OPERADORA, CPF, CNS, SCPA, "
                  "CNPJ_PLANO_COLETIVO)");
        c.Command("INSERT INTO ERRO (ERROID, CAMPO, MSGERRO) VALUES ('9833', 'Situação', 'Situação Divergente')");
    });
    add("1.4.3.0", [](C& c) {
        c.Command("UPDATE ERRO SET MSGERRO = 'A CNS deve ser preenchido para trimestres a partir de 01/01/2016, "
                  "conforme RN nº 376' WHERE ERROID = '9907'");
    });
    add("1.4.4.0", [](C& c) { MigrarBlobsErro(c); });
    add("1.4.5.0", [](C& c) { c.Command("ALTER TABLE Opcao ADD IN55TipoAlerta varchar(1)"); });
    // The columns arrive in one statement, so one that already exists keeps the others out, and
    // the UPDATE that names them all then fails too. On success ID_MUNICIPIO is the one new column
    // left null.
    add("1.4.6.0", [](C& c) {
        c.Command("ALTER TABLE OPCAO ADD ID_SEXO VARCHAR(1), ADD ID_RELACAO_DEPENDENCIA INTEGER, ADD RESIDE_EXTERIOR "
                  "VARCHAR(1), ADD TIPO_ENDERECO VARCHAR(1), ADD ID_MUNICIPIO INTEGER, ADD Cobertura_Parcial "
                  "VARCHAR(1), ADD ITENS_EXCLUIDO_COBERTURA VARCHAR(1)");
        c.Command("UPDATE OPCAO SET ID_SEXO = '1', ID_RELACAO_DEPENDENCIA = 1, RESIDE_EXTERIOR = '0', TIPO_ENDERECO = "
                  "'1', Cobertura_Parcial = '0', ITENS_EXCLUIDO_COBERTURA = '0'");
    });
    add("1.4.8.0", [](C& c) {
        // RPX_CONSOLIDADO_PROCESSAMENTO is listed twice because its key may bear either name. The
        // name that does not exist fails and is logged.
        const QList<QPair<QString, QString>> drops = {
            {"RPX_CONSOLIDADO_ERRO", "FK_RPX_CONSOLIDADO_ERRO_1"}, {"RPX_PROTOCOLO", "FK_RPX_PROTOCOLO_1"},
            {"RPX_INCLUIDOS", "FK_RPX_INCLUIDOS_1"}, {"RPX_CONSOLIDADO_PROCESSAMENTO", "FK_RPX_PROCESSAMENTO_1"},
            {"RPX_CONSOLIDADO_PROCESSAMENTO", "FK_RPX_CONSOLIDADO_PROCESSAMENT"}, {"RPX_REJEITADOS", "FK_RPX_REJEITADOS_1"},
            {"RPX_REJEITADOS_ERRO", "FK_RPX_REJEITADOS_ERRO_1"}};
        for (const auto& [table, fk] : drops)
            c.Command("ALTER TABLE " + table + " DROP CONSTRAINT " + fk);
        const QString cascade = " ON DELETE CASCADE ON UPDATE CASCADE";
        const QString toProtocolo = " FOREIGN KEY (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) REFERENCES "
                                    "RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO)";
        // The parent's own key to OPERADORA is restored before the keys that point to the parent.
        // If existing rows refer to a missing row, the engine refuses that constraint and the log
        // says so.
        c.Command("ALTER TABLE RPX_PROTOCOLO ADD CONSTRAINT FK_RPX_PROTOCOLO_1 FOREIGN KEY (ID_OPERADORA, "
                  "ID_TRIMESTRE) REFERENCES OPERADORA (ID_OPERADORA, ID_TRIMESTRE)" + cascade);
        const QList<QPair<QString, QString>> adds = {
            {"RPX_INCLUIDOS", "FK_RPX_INCLUIDOS_1"}, {"RPX_CONSOLIDADO_ERRO", "FK_RPX_CONSOLIDADO_ERRO_1"},
            {"RPX_REJEITADOS", "FK_RPX_REJEITADOS_1"}, {"RPX_CONSOLIDADO_PROCESSAMENTO", "FK_RPX_CONSOLIDADO_PROCESSAMENT"},
            {"RPX_REJEITADOS_ERRO", "FK_RPX_REJEITADOS_ERRO_1"}};
        for (const auto& [table, fk] : adds)
            c.Command("ALTER TABLE " + table + " ADD CONSTRAINT " + fk + toProtocolo + cascade);
    });
    add("1.4.9.0", [](C& c) {
        QSqlQuery q(c.Work.Database());
        q.setForwardOnly(true);
        // Throws if the query fails, while the update below only logs.
        if (!q.exec(QStringLiteral("select IN55tipoAlerta from Opcao where Sequencial = 1")))
            throw EKVDatabaseError(KVMotivoMotor::Mensagem(q.lastError()));
        // No row, null and blanks all count as not set. The update then writes 'N' into every row
        // of Opcao, not only the one read; any other value leaves the table as it is.
        const QString value = q.next() ? q.value(0).toString() : QString();
        if (value.trimmed().isEmpty())
            c.Command("UPDATE Opcao SET IN55tipoAlerta = 'N'");
    });
    // The text %1 stands for the type of three date columns and one arg call fills all three. The
    // steps capture the string by value because they run after BuildSteps has returned.
    const QString backupConfig = "CREATE TABLE BACKUPCONFIG (OPERADORAID VARCHAR(6) NOT NULL, BACKUPAUTOMATICO "
                                 "VARCHAR(1), DIASBACKUP INTEGER, DATASTART %1, DATAPREVISTA %1, PASTA VARCHAR(255), "
                                 "DATAULTIMOBACKUP %1, HORAULTIMOBACKUP VARCHAR(6), PRIMARY KEY (OPERADORAID))";
    add("1.5.0.0", [backupConfig](C& c) { c.Command(backupConfig.arg("TIMESTAMP")); });
    // Creates the table again with DATE in place of TIMESTAMP. Backup settings saved under the
    // previous form go with the dropped table.
    add("1.5.1.0", [backupConfig](C& c) {
        c.Command("DROP TABLE BACKUPCONFIG");
        c.Command(backupConfig.arg("DATE"));
    });
    add("1.5.2.0", [](C& c) {
        // A rename keeps the stored values, so the proxy server, port, user and password survive
        // under their new names.
        for (const auto& [from, to] : {QPair<QString, QString>{"USAR_PROXY", "UTILIZARPROXY"},
                                       QPair<QString, QString>{"PROXY_SERVIDOR", "PROXYSERVIDOR"},
                                       QPair<QString, QString>{"PROXY_PORTA", "PROXYPORTA"},
                                       QPair<QString, QString>{"PROXY_USUARIO", "PROXYUSUARIO"},
                                       QPair<QString, QString>{"PROXY_SENHA", "PROXYSENHA"}})
            c.Command("ALTER TABLE OPCAO ALTER COLUMN " + from + " TO " + to);
        c.Command("ALTER TABLE OPCAO DROP UTILIZARPROXY");
        c.Command("ALTER TABLE OPCAO ADD UTILIZARPROXY VARCHAR(1)");
    });
    add("1.5.3.0", [](C& c) { c.Command("ALTER TABLE OPCAO ADD TEMA VARCHAR(30)"); });
    // The two updates touch only the row with Sequencial = 1. The old SMTP columns are dropped and
    // the new ones start empty, so nothing moves from one set to the other, while the last
    // statement is a rename and keeps the stored path.
    add("1.5.4.0", [](C& c) {
        c.Command("ALTER TABLE Opcao ADD HabilitarSMTP VARCHAR(1), ADD SMTPTipoConexao VARCHAR(3)");
        c.Command("ALTER TABLE Opcao ADD SMTPNome VARCHAR(60), ADD SMTPEmail VARCHAR(255)");
        c.Command("UPDATE Opcao SET HabilitarSMTP = 'N' WHERE Sequencial = 1");
        c.Command("UPDATE Opcao SET UtilizarProxy = 'N' WHERE Sequencial = 1");
        c.Command("ALTER TABLE Opcao DROP SMTP_Servidor, DROP SMTP_PORTA, DROP SMTP_USUARIO, DROP SMTP_SENHA");
        c.Command("ALTER TABLE Opcao ADD SMTPServidor varchar(255), ADD SMTPPORTA integer, ADD SMTPUSUARIO "
                  "varchar(50), ADD SMTPSENHA varchar(50)");
        c.Command("ALTER TABLE Opcao ALTER COLUMN EXECUTAVEL_SIBCLIENT TO EXECUTAVEL_SIBCLIENTE");
    });
    add("1.5.5.0", [](C& c) {
        QStringList lines = CatalogueLines([](const QString& code) {
            return InRange(code, 912, 916) || InRange(code, 1011, 1016) || code == "1303" || code == "1304"
                   || code == "2104" || InRange(code, 2803, 2810) || code == "3012";
        });
        for (QString& line : lines) {
            if (line.startsWith(QLatin1String("1303;")))
                line.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        }
        c.Catalogue(lines);
    });
    // Replaces ERROS_IMPORTACAO, whose rows are dropped with it, by a table of lines and a table
    // of the errors on each line. IMPORTA comes first because the foreign key at the end refers to
    // its primary key.
    add("1.5.6.0", [](C& c) {
        c.Command("DROP TABLE ERROS_IMPORTACAO");
        c.Command("CREATE TABLE IMPORTA (IMPORTAID INTEGER NOT NULL, LINHA INTEGER, CONTEUDOORIGINAL BLOB SUB_TYPE 1, "
                  "ID_BENEFICIARIO VARCHAR(30), NOME VARCHAR(60), CCO VARCHAR(12), CPF VARCHAR(11), "
                  "ID_TIPO_MOVIMENTO VARCHAR(2), PRIMARY KEY (IMPORTAID))");
        c.Command("CREATE GENERATOR IMPORTA_IMPORTAID_GEN");
        // Inserts may leave the id null and get the next number, or bring their own, which the
        // trigger keeps.
        c.Command("CREATE TRIGGER BI_IMPORTA_IMPORTAID FOR IMPORTA ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF "
                  "(NEW.IMPORTAID IS NULL) THEN NEW.IMPORTAID = GEN_ID(IMPORTA_IMPORTAID_GEN, 1); END");
        c.Command("CREATE TABLE IMPORTAERRO (IMPORTAERROID INTEGER NOT NULL, IMPORTAID INTEGER, ERROID VARCHAR(4), "
                  "CONTEUDOCAMPO VARCHAR(100), TIPOALERTA VARCHAR(5), PRIMARY KEY (IMPORTAERROID))");
        c.Command("CREATE GENERATOR IMPORTAERRO_IMPORTAERROID_GEN");
        c.Command("CREATE TRIGGER BI_IMPORTAERRO_IMPORTAERROID FOR IMPORTAERRO ACTIVE BEFORE INSERT POSITION 0 AS "
                  "BEGIN IF (NEW.IMPORTAERROID IS NULL) THEN NEW.IMPORTAERROID = "
                  "GEN_ID(IMPORTAERRO_IMPORTAERROID_GEN, 1); END");
        c.Command("ALTER TABLE IMPORTAERRO ADD CONSTRAINT fk_importaerro FOREIGN KEY (IMPORTAID) REFERENCES IMPORTA "
                  "(IMPORTAID) ON UPDATE CASCADE ON DELETE CASCADE");
    });
    add("1.5.7.0", [](C& c) {
        c.Command("INSERT INTO ERRO (ERROID, CAMPO, MSGERRO) VALUES ('0000', 'Genérico', 'Genérico')");
    });
    add("1.5.8.0", [](C& c) {
        c.Command("CREATE INDEX IDX_MOVIMENTOERRO ON MOVIMENTOERRO (TIPOALERTA)");
        c.Command("CREATE INDEX IDX_MOVIMENTOERRO1 ON MOVIMENTOERRO (ERROID)");
        c.Command("CREATE INDEX IDX_MOVIMENTO ON MOVIMENTO (ID_OPERADORA, ID_TRIMESTRE)");
    });
    // Both beneficiary error tables are emptied before they are indexed, and this step does not
    // fill them again.
    add("1.5.9.0", [](C& c) {
        c.Command("CREATE INDEX IDX_ERRO ON ERRO (ERROID)");
        c.Command("DELETE FROM BENEFICIARIOERRO");
        c.Command("CREATE INDEX IDX_BENEFICIARIOERRO ON BENEFICIARIOERRO (BENEFICIARIOID)");
        c.Command("DELETE FROM BENEFICIARIOANSERRO");
        c.Command("CREATE INDEX IDX_BENEFICIARIOANSERRO ON BENEFICIARIOANSERRO (BENEFICIARIOID)");
    });
    add("1.6.0.0", LimparArquivos);
    // Loads the whole catalogue anew instead of single codes, so changes made to texts by earlier
    // steps give way to what the catalogue holds now.
    add(
        "1.6.1.0",
        [](C& c) {
            c.Command("DELETE FROM erro");
            c.Catalogue(KVCatalogoErroLines());
        },
        [](C& c) {
            // Asks for at least as many rows as the catalogue has lines, because the table may
            // also hold codes inserted one by one. A failed count gives an empty list and is
            // reported as not written.
            const QVariantList n = c.Column(QStringLiteral("SELECT COUNT(*) FROM ERRO"));
            const int expected = static_cast<int>(KVCatalogoErroLines().size());
            return (!n.isEmpty() && n.first().toInt() >= expected)
                       ? QString()
                       : QStringLiteral("o catálogo de críticas não foi gravado");
        });
    add(
        "1.6.2.0",
        [](C& c) {
            c.Command("ALTER TABLE OPCAO ADD VALIDAXMLGERACAO VARCHAR(1)");
            c.Command("UPDATE OPCAO SET VALIDAXMLGERACAO = 'N'");
        },
        [](C& c) { return NeedColumns(c, "OPCAO", {"VALIDAXMLGERACAO"}); });
    // Run and check use the same function for the key, so they cannot disagree about its value.
    add(
        "1.6.3.0", [](C& c) { c.Update.UpdateAPPKey(KVAppKeyDBInfo()); },
        [](C& c) {
            return c.Update.GetAppKey() == KVAppKeyDBInfo() ? QString() : QStringLiteral("a chave do aplicativo não foi gravada");
        });
    add("1.6.4.0", LimparArquivos);
    add(
        "1.6.5.0",
        [](C& c) {
            c.Command("ALTER TABLE OPCAO ADD OpcaoID integer");
            c.Command("UPDATE OPCAO SET OpcaoID = 1");
        },
        [](C& c) { return NeedColumns(c, "OPCAO", {"OPCAOID"}); });
    // The check is the reverse of the usual one: it fails while the index is still there. An index
    // that never existed passes, though its DROP is logged as failed.
    add(
        "1.6.6.0", [](C& c) { c.Command("DROP INDEX MOVIMENTO_IDX3"); },
        [](C& c) { return c.HasIndex("MOVIMENTO_IDX3") ? QStringLiteral("o índice MOVIMENTO_IDX3 continua") : QString(); });
    // This column is added to three tables in three steps, so each table has its own version and
    // check, and a database can stop between them.
    add(
        "1.6.8.0", [](C& c) { c.Direct("ALTER TABLE Movimento ADD caepfempresacontratante varchar(14)"); },
        [](C& c) { return NeedColumns(c, "MOVIMENTO", {"CAEPFEMPRESACONTRATANTE"}); });
    add(
        "1.6.9.0", [](C& c) { c.Direct("ALTER TABLE Beneficiario ADD caepfempresacontratante varchar(14)"); },
        [](C& c) { return NeedColumns(c, "BENEFICIARIO", {"CAEPFEMPRESACONTRATANTE"}); });
    add(
        "1.7.0.0", [](C& c) { c.Direct("ALTER TABLE BENEFICIARIO_ANS ADD caepfempresacontratante varchar(14)"); },
        [](C& c) { return NeedColumns(c, "BENEFICIARIO_ANS", {"CAEPFEMPRESACONTRATANTE"}); });
    add(
        "1.7.0.1",
        [](C& c) {
            c.Direct("ALTER TABLE BENEFICIARIO_ANS ADD STATUS_VALIDACAO VARCHAR(1)");
            c.Direct("ALTER TABLE BENEFICIARIO ADD STATUS_VALIDACAO VARCHAR(1)");
            c.Direct("ALTER TABLE MOVIMENTO ADD STATUS_VALIDACAO VARCHAR(1)");
            // Runs on the connection that has just added the column. Only MOVIMENTO gets a value;
            // the two beneficiary tables keep null. A failure is logged and reported, but the step
            // still ends normally.
            QSqlQuery q(c.Work.Database());
            if (!q.exec(QStringLiteral("UPDATE MOVIMENTO SET STATUS_VALIDACAO = 'S'"))) {
                c.Log(QStringLiteral("UPDATE MOVIMENTO SET STATUS_VALIDACAO = 'S'") + KVEnvironment::NewLine()
                      + KVMotivoMotor::Texto(q.lastError()));
                TKVDBUpdate::ReportScriptError(QStringLiteral("Erro: ") + KVMotivoMotor::Mensagem(q.lastError()));
            }
        },
        [](C& c) {
            QString missing;
            for (const char* t : {"BENEFICIARIO_ANS", "BENEFICIARIO", "MOVIMENTO"})
                missing += NeedColumns(c, QLatin1String(t), {"STATUS_VALIDACAO"});
            return missing;
        });
    // The protected form of the option passwords (marker and Base64 of nonce, cipher text and
    // tag) does not fit the old widths.
    add(
        "1.7.0.2",
        [](C& c) {
            // The widening has to come before the passwords are protected: text too long for its
            // column would make the update fail and leave the password as it was.
            for (const char* col : {"SENHA_ANS", "SMTPSENHA", "PROXYSENHA"})
                c.Direct(QStringLiteral("ALTER TABLE OPCAO ALTER COLUMN %1 TYPE VARCHAR(255)").arg(QLatin1String(col)));
            KVProtegerSenhasGravadas(c);
        },
        [](C& c) {
            // The length is in characters, not bytes, so the character set of the columns does not
            // affect the comparison with 255.
            const QVariantList widths = c.Column(QStringLiteral(
                "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'OPCAO' "
                "AND R.RDB$FIELD_NAME IN ('SENHA_ANS', 'SMTPSENHA', 'PROXYSENHA')"));
            // Counts the wide columns instead of looking for narrow ones, so an absent column
            // fails the check too: with two rows back, the count cannot reach 3.
            int wide = 0;
            for (const QVariant& w : widths)
                wide += w.toInt() >= 255 ? 1 : 0;
            return wide == 3 ? QString() : QStringLiteral("senhas de OPCAO com menos de 255 caracteres");
        });
    // A database that passed the widening above before it protected the stored passwords gets
    // them protected here; the keys and the foreign key of the rejected lines that the schema
    // lacked are added where the data allows it.
    add("1.7.0.3", [](C& c) {
        KVProtegerSenhasGravadas(c);
        KVGarantirChaves(c);
    });
    // Creation and check read the same list of indexes, so neither can know of one that the other
    // does not.
    add("1.7.0.4", KVCriarIndices, KVIndicesAusentes);
    // Comes after the indexes on purpose: changing the collation of a name column drops the
    // indexes that hold it, such as IDX_BENEFICIARIO_NOME from the step before, and creates them
    // again in the new order.
    add("1.7.0.5", KVOrdenarNomes);
    // The text of a rejected line of up to 1,000 characters goes in the row, where the engine
    // compresses it, one record a line; CONTEUDOORIGINAL keeps longer lines and the older rows.
    add(
        "1.7.0.6",
        [](C& c) {
            // Asking first keeps a second run from logging a failure for a column that is already
            // there.
            if (!c.HasColumn(QStringLiteral("IMPORTA"), QStringLiteral("CONTEUDOLINHA")))
                c.Direct("ALTER TABLE IMPORTA ADD CONTEUDOLINHA VARCHAR(1000) CHARACTER SET UTF8");
        },
        [](C& c) { return NeedColumns(c, "IMPORTA", {"CONTEUDOLINHA"}); });
    // A rejected line's first critique goes in the line's row, the further ones in IMPORTAERRO
    // as before; IMPORTACRITICA reads both, so the rows of an older store read as they did.
    add(
        "1.7.0.7",
        [](C& c) {
            const struct
            {
                const char* Coluna;
                const char* Tipo;
            } colunas[] = {{"ERROID", "VARCHAR(4)"}, {"CONTEUDOCAMPO", "VARCHAR(100)"}, {"TIPOALERTA", "VARCHAR(5)"}};
            // Each column is asked for and added by itself, so a run that stopped halfway is
            // completed by the next.
            for (const auto& k : colunas) {
                if (!c.HasColumn(QStringLiteral("IMPORTA"), QLatin1String(k.Coluna)))
                    c.Direct(QStringLiteral("ALTER TABLE IMPORTA ADD %1 %2").arg(QLatin1String(k.Coluna), QLatin1String(k.Tipo)));
            }
            c.Direct(QStringLiteral(
                "CREATE OR ALTER VIEW IMPORTACRITICA (IMPORTAID, ORDEM, ERROID, CONTEUDOCAMPO, TIPOALERTA) AS "
                "SELECT IMPORTAID, 0, ERROID, CONTEUDOCAMPO, TIPOALERTA FROM IMPORTA WHERE ERROID IS NOT NULL "
                "UNION ALL SELECT IMPORTAID, IMPORTAERROID, ERROID, CONTEUDOCAMPO, TIPOALERTA FROM IMPORTAERRO"));
        },
        [](C& c) {
            const QString falta = NeedColumns(c, "IMPORTA", {"ERROID", "CONTEUDOCAMPO", "TIPOALERTA"});
            if (!falta.isEmpty())
                return falta;
            return c.HasTable(QStringLiteral("IMPORTACRITICA")) ? QString() : QStringLiteral("falta a visão IMPORTACRITICA");
        });
    // The store shows one run, the one from IMPORTAEXECUCAO.PRIMEIROID on: a new run's rows
    // replace the previous run's in the readers' sight when its first rows commit, and the
    // older rows are deleted on another attachment while the run goes on, not before it.
    // PRIMEIROID 0 shows every row a store of before holds. PROXIMOID and PROXIMOERROID are the ids
    // after the last committed rows: the next run looks for rows from there on only.
    add(
        "1.7.0.8",
        [](C& c) {
            // Required throws, unlike Direct, so the views below are not attempted without the
            // table they join.
            if (!c.HasTable(QStringLiteral("IMPORTAEXECUCAO")))
                c.Required(QStringLiteral("CREATE TABLE IMPORTAEXECUCAO (ID INTEGER NOT NULL PRIMARY KEY, "
                                          "PRIMEIROID INTEGER NOT NULL, PROXIMOID INTEGER NOT NULL, "
                                          "PROXIMOERROID INTEGER NOT NULL)"));
            // RDB$DATABASE holds exactly one row, so the SELECT yields one row or none. The NOT
            // EXISTS keeps a second run from adding another or resetting ids already recorded.
            c.Required(QStringLiteral("INSERT INTO IMPORTAEXECUCAO (ID, PRIMEIROID, PROXIMOID, PROXIMOERROID) "
                                      "SELECT 1, 0, 0, 0 FROM RDB$DATABASE "
                                      "WHERE NOT EXISTS (SELECT 1 FROM IMPORTAEXECUCAO WHERE ID = 1)"));
            c.Required(QStringLiteral(
                "CREATE OR ALTER VIEW IMPORTAATUAL AS SELECT I.* FROM IMPORTA I JOIN IMPORTAEXECUCAO X "
                "ON X.ID = 1 AND I.IMPORTAID >= X.PRIMEIROID"));
            // Created after IMPORTAATUAL because its first half reads from it. The second half
            // applies the same PRIMEIROID limit itself, so the critiques of hidden lines stay
            // hidden too.
            c.Required(QStringLiteral(
                "CREATE OR ALTER VIEW IMPORTACRITICA (IMPORTAID, ORDEM, ERROID, CONTEUDOCAMPO, TIPOALERTA) AS "
                "SELECT IMPORTAID, 0, ERROID, CONTEUDOCAMPO, TIPOALERTA FROM IMPORTAATUAL WHERE ERROID IS NOT NULL "
                "UNION ALL SELECT E.IMPORTAID, E.IMPORTAERROID, E.ERROID, E.CONTEUDOCAMPO, E.TIPOALERTA "
                "FROM IMPORTAERRO E JOIN IMPORTAEXECUCAO X ON X.ID = 1 AND E.IMPORTAID >= X.PRIMEIROID"));
        },
        [](C& c) {
            // Tables before columns, so a missing table is reported as such and not as a list of
            // its columns.
            if (!c.HasTable(QStringLiteral("IMPORTAEXECUCAO")) || !c.HasTable(QStringLiteral("IMPORTAATUAL")))
                return QStringLiteral("faltam IMPORTAEXECUCAO e a visão IMPORTAATUAL");
            if (const QString falta = NeedColumns(c, "IMPORTAEXECUCAO", {"PRIMEIROID", "PROXIMOID", "PROXIMOERROID"});
                !falta.isEmpty())
                return falta;
            // If the query fails the list is empty, value(0) gives an invalid variant and toInt
            // makes it 0, so the failure is reported as a missing row.
            return c.Column(QStringLiteral("SELECT COUNT(*) FROM IMPORTAEXECUCAO WHERE ID = 1")).value(0).toInt() == 1
                       ? QString()
                       : QStringLiteral("IMPORTAEXECUCAO sem a sua linha");
        });
    return s;
}

} // namespace

// The list is built on the first call and then shared; references to it and to its steps stay
// valid until the program ends.
const std::vector<TDBUpgradeStep>& DBUpgradeSteps()
{
    static const std::vector<TDBUpgradeStep> steps = BuildSteps();
    return steps;
}
