// Critique rules over a competence: 100,000 generated movements read from table Movimento and
// validated one by one, with the regulator's copy check on, against a copy of 1,000,000 rows.
// Baseline: reading both tables once with plain forward-only SELECTs.
#include "BenchSupport.h"
#include "RawInsert.h"

#include "GenericoValida.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KV.System.Date.h"
#include "KV.Windows.Application.h"
#include "Movimento.Base.Entity.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <string>

namespace {

// The movements refer to rows of the copy by number, and those numbers are taken modulo this
// count, so the two fills have to use the same value.
const long kCopia = kvbench::sized(1000000, 4000);
const long kMovimentos = kvbench::sized(100000, 400);
// Operator and quarter are repeated as literals in the setup statements of main, and the operator
// again in the query of validateAll. They have to change together.
const char* const kOperadora = "005711";
const char* const kTrimestre = "202406";

// Fills a field of n zeros from the right: digits(42, 7) gives 0000042. A number too long for the
// field loses its leading digits, so digits(1234, 3) gives 234, and zero or a negative value
// leaves only zeros.
std::string digits(long long v, int n)
{
    std::string s(static_cast<size_t>(n), '0');
    for (int i = n - 1; i >= 0 && v > 0; --i, v /= 10)
        s[static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
    return s;
}

// Prefix and number; appending avoids a false -Wrestrict of GCC 12 on operator+.
std::string cat(const char* prefix, const std::string& rest)
{
    std::string s(prefix);
    s.append(rest);
    return s;
}

// Check digit over weights that fall by one from firstWeight. For 100000000 and weight 10 the sum
// is 10, the remainder 10 and the digit 11 - 10 = 1. Remainders 0 and 1 give 0, since 11 minus
// them would not fit in one digit.
int mod11(const std::string& s, int firstWeight)
{
    int sum = 0;
    for (size_t i = 0; i < s.size(); ++i)
        sum += (s[i] - '0') * (firstWeight - static_cast<int>(i));
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// The base lies between 100000000 and 899999999, so it has nine digits with no leading zero and
// repeats only after 800 million numbers. The second check digit also covers the first, so the
// order of the two appends matters. For n = 0 they are 1 and 9, giving 10000000019.
std::string cpf(long n)
{
    std::string s = digits(100000000 + n % 800000000, 9);
    s += static_cast<char>('0' + mod11(s, 10));
    s += static_cast<char>('0' + mod11(s, 11));
    return s;
}

// Ten digits and one check digit. The weights do not fall steadily (3, 2, then 9 down to 2), so
// mod11 cannot be used. For n = 0 the sum is 3 and the digit 11 - 3 = 8, giving 10000000008.
std::string pis(long n)
{
    static const int w[10] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    std::string s = digits(1000000000 + n % 900000000, 10);
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += (s[static_cast<size_t>(i)] - '0') * w[i];
    const int r = sum % 11;
    s += static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
    return s;
}

// Definitive numbering: eleven digits, then "000" or "001" and the check digit.
std::string cns(long n)
{
    // Eleven digits weighted from 15 down to 5. For n = 0 the sum is 15, the remainder 4 and the
    // check digit 7, giving 100000000000007.
    std::string s = cat("1", digits(n, 10));
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += (s[static_cast<size_t>(i)] - '0') * (15 - i);
    int dv = 11 - sum % 11;
    if (dv == 11)
        dv = 0;
    // A check digit of 10 does not fit, so the suffix becomes 001, whose 1 has weight 2 and adds 2
    // to the sum. For n = 6 the sum is 45 with remainder 1; 47 leaves 3, the digit becomes 8 and
    // the number is 100000000060018.
    if (dv == 10) {
        sum += 2;
        dv = 11 - sum % 11;
        s.append("001");
    } else {
        s.append("000");
    }
    s.push_back(static_cast<char>('0' + dv));
    return s;
}

// Names take letters only: the number written with A for 0, B for 1 and so on.
std::string letras(long v, int n)
{
    // For example, 42 in three places is 042 and becomes AEC.
    std::string s = digits(v, n);
    for (char& c : s)
        c = static_cast<char>('A' + (c - '0'));
    return s;
}

// Copy row i and the movements aimed at it get the same number from here, so a movement can be
// matched to its row by CCO. Row 42 gives 100000000042.
std::string cco(long i) { return digits(100000000000LL + i, 12); }

// Leaves the process with status 1 and does not return, so code after a failed check can rely on
// the check.
void fail(const QString& what)
{
    std::fprintf(stderr, "validate: %s\n", qPrintable(what));
    std::exit(1);
}

// Closes the shared connection, registers the profile for the given file and opens it again. Main
// calls it once for the upgrade and once more after the tables are filled.
void connectDefault(const QString& file)
{
    TKVDatabaseServerStruct profile;
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.DatabaseName = file;
    profile.Username = QStringLiteral("SYSDBA");
    TKVDBConnection* registry = TKVDBConnection::GetInstance();
    registry->GetConnection()->Disconnect();
    registry->AddConnection(profile);
    registry->GetConnection()->Connect();
}

// Fills Beneficiario_ANS with data derived wholly from the row number, so that fillMovements can
// work out which rows are holders, inactive or another operator's without reading the table.
void fillCopy(const QString& path)
{
    kvbench::RawInsert raw(path);
    const char* sql =
        "insert into Beneficiario_ANS (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, NOME_MAE_BENEFICIARIO, "
        "DATA_NASCIMENTO, ID_SEXO, CPF, PIS_PASEP, TIPO_ENDERECO, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, "
        "ID_MUNICIPIO, ID_RELACAO_DEPENDENCIA, ID_BENEFICIARIO_TITULAR, RESIDE_EXTERIOR, DATA_ADESAO, "
        "COBERTURA_PARCIAL, ITENS_EXCLUIDO_COBERTURA, CCO, CNS, RPS, SITUACAO, DATA_CANCELAMENTO, "
        "ID_MOTIVO_CANCELAMENTO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const bool ok = raw.run(sql, kCopia, [](kvbench::RawInsert& r, long i) {
        // Every tenth row is another operator's; holders are the rows whose number ends in 0 to 6.
        const bool outra = i % 10 == 9;
        // Rows ending in 7, 8 or 9 are dependents.
        const bool titular = i % 10 < 7;
        const std::string codigo = cat("B", digits(i, 7));
        const std::string nome = cat("BENEFICIARIO ", letras(i % 1000, 3));
        const std::string mae = "MAE DO BENEFICIARIO";
        const std::string c = cpf(i), p = pis(i), s = cns(i), k = cco(i);
        // A dependent names the row ending in 0 of its own ten as holder: row 47 points to
        // B0000040. That row is a holder of the working operator.
        const std::string titularCodigo = cat("B", digits(i - i % 10, 7));
        // Each set call moves f on by one, so the order of the calls is the order of the 27
        // columns above. Every branch has to use up the same number of positions, with nulls where
        // it has no value.
        int f = 0;
        r.setInt(f++, i + 1);
        r.setText(f++, outra ? "999999" : kOperadora, 6);
        r.setText(f++, codigo.data(), int(codigo.size()));
        r.setText(f++, nome.data(), int(nome.size()));
        r.setText(f++, mae.data(), int(mae.size()));
        // Days stop at 28, so that each combination is a real date in any month. Row 45 gives 18
        // October 1965.
        r.setDate(f++, 1960 + int(i % 40), 1 + int(i % 12), 1 + int(i % 28));
        r.setText(f++, i % 2 ? "1" : "3", 1);
        r.setText(f++, c.data(), 11);
        r.setText(f++, p.data(), 11);
        r.setText(f++, "1", 1);
        r.setText(f++, "RUA DAS FLORES", 14);
        r.setText(f++, "100", 3);
        r.setText(f++, "CENTRO", 6);
        r.setText(f++, "01001000", 8);
        r.setInt(f++, 355030);
        r.setInt(f++, titular ? 1 : 3);
        if (titular)
            r.setNull(f++);
        else
            r.setText(f++, titularCodigo.data(), int(titularCodigo.size()));
        r.setText(f++, "0", 1);
        r.setDate(f++, 2015, 1 + int(i % 12), 1);
        r.setText(f++, "0", 1);
        r.setText(f++, "0", 1);
        r.setText(f++, k.data(), 12);
        r.setText(f++, s.data(), 15);
        r.setText(f++, "123456789", 9);
        // Rows 5, 25, 45 and so on are inactive, with a cancellation date and reason. They end in
        // 5, so they are holders of the working operator, and fillMovements aims its reactivations
        // at exactly these.
        const bool inativo = i % 20 == 5;
        r.setText(f++, inativo ? "3" : "1", 1);
        if (inativo) {
            r.setDate(f++, 2020, 5, 1);
            r.setInt(f++, 41);
        } else {
            r.setNull(f++);
            r.setNull(f++);
        }
    });
    if (!ok)
        fail(raw.error());
}

// Writes movements of five kinds, each filling the columns that belong to its kind and leaving the
// rest null. All 29 positions are still set in every row, in the order of the column list.
void fillMovements(const QString& path)
{
    kvbench::RawInsert raw(path);
    const char* sql =
        "insert into Movimento (MOVIMENTOID, ID_OPERADORA, ID_TRIMESTRE, ID_BENEFICIARIO, ID_TIPO_MOVIMENTO, NOME, "
        "NOME_MAE_BENEFICIARIO, DATA_NASCIMENTO, ID_SEXO, CPF, PIS_PASEP, TIPO_ENDERECO, ENDERECO, NUMERO_ENDERECO, "
        "BAIRRO, CEP, ID_MUNICIPIO, ID_RELACAO_DEPENDENCIA, ID_BENEFICIARIO_TITULAR, RESIDE_EXTERIOR, DATA_ADESAO, "
        "DATA_CANCELAMENTO, ID_MOTIVO_CANCELAMENTO, DATA_REATIVACAO, COBERTURA_PARCIAL, ITENS_EXCLUIDO_COBERTURA, "
        "CCO, CNS, RPS) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const bool ok = raw.run(sql, kMovimentos, [](kvbench::RawInsert& r, long i) {
        // Kinds: 40% inclusions of new codes, 30% rectifications, 10% each of the others, spread over
        // the copy so that every lookup hits a different row.
        const int kind = i % 10 < 4 ? 1 : i % 10 < 7 ? 2 : i % 10 == 7 ? 3 : i % 10 == 8 ? 4 : 5;
        // A holder of the working operator; reactivations take an inactive one.
        const long alvo = kind == 5 ? (i * 7919) % kCopia / 20 * 20 + 5 : (i * 7919) % kCopia / 10 * 10 + (i % 7);
        // Inclusions and rectifications carry a full registration. The other kinds leave out the
        // beneficiary code and point to their row by CCO alone.
        const bool proprio = kind == 1 || kind == 2;
        // Codes of the copy begin with B, so the N codes of inclusions are new to it. A
        // rectification uses its target's code: movement 4 multiplies to 31,676, drops to 31,670
        // and adds 4, giving B0031674. A reactivation such as movement 9 goes from 71,271 to
        // 71,260 and adds 5, giving the inactive row 71,265.
        const std::string codigo = kind == 1 ? cat("N", digits(i, 7)) : cat("B", digits(alvo, 7));
        const std::string nome = cat("MOVIMENTO ", letras(i % 1000, 3));
        const std::string mae = "MAE DO MOVIMENTO";
        // Document numbers start after those used for the copy, whose rows take 0 to kCopia - 1,
        // so a movement does not repeat a number of the copy. The CCO alone is built from the
        // target row.
        const std::string c = cpf(kCopia + i), p = pis(kCopia + i), s = cns(kCopia + i), k = cco(alvo);
        const char tipo = static_cast<char>('0' + kind);
        int f = 0;
        r.setInt(f++, i + 1);
        r.setText(f++, kOperadora, 6);
        r.setText(f++, kTrimestre, 6);
        if (proprio)
            r.setText(f++, codigo.data(), int(codigo.size()));
        else
            r.setNull(f++);
        // The address of a single character is passed, with no terminator after it, so the length
        // of 1 is essential.
        r.setText(f++, &tipo, 1);
        if (proprio) {
            r.setText(f++, nome.data(), int(nome.size()));
            r.setText(f++, mae.data(), int(mae.size()));
            r.setDate(f++, 1970 + int(i % 30), 1 + int(i % 12), 1 + int(i % 28));
            r.setText(f++, i % 2 ? "1" : "3", 1);
            r.setText(f++, c.data(), 11);
            r.setText(f++, p.data(), 11);
            r.setText(f++, "1", 1);
            r.setText(f++, "AVENIDA CENTRAL", 15);
            r.setText(f++, "42", 2);
            r.setText(f++, "JARDIM", 6);
            r.setText(f++, "20040020", 8);
            r.setInt(f++, 330455);
            // Relation 1 is the one the copy gives to its holders, so the holder's code after it
            // is null.
            r.setInt(f++, 1);
            r.setNull(f++);
            r.setText(f++, "0", 1);
        } else {
            // Twelve nulls cover the columns from NOME to ID_MUNICIPIO. The relation, the holder's
            // code and the residence flag follow separately, to keep f level with the other
            // branch.
            for (int n = 0; n < 12; ++n)
                r.setNull(f++);
            // A contractual change carries its own dependency relation.
            if (kind == 3)
                r.setInt(f++, 1);
            else
                r.setNull(f++);
            r.setNull(f++);
            r.setNull(f++);
        }
        if (proprio || kind == 3)
            r.setDate(f++, 2016, 1 + int(i % 12), 1);
        else
            r.setNull(f++);
        if (kind == 4) {
            r.setDate(f++, 2024, 6, 1 + int(i % 28));
            r.setInt(f++, 41);
        } else {
            r.setNull(f++);
            r.setNull(f++);
        }
        if (kind == 5)
            r.setDate(f++, 2024, 6, 1 + int(i % 28));
        else
            r.setNull(f++);
        if (proprio || kind == 3) {
            r.setText(f++, "0", 1);
            r.setText(f++, "0", 1);
        } else {
            r.setNull(f++);
            r.setNull(f++);
        }
        // An inclusion has no CCO yet; the other kinds name the one of their target row.
        if (kind == 1)
            r.setNull(f++);
        else
            r.setText(f++, k.data(), 12);
        if (proprio)
            r.setText(f++, s.data(), 15);
        else
            r.setNull(f++);
        // The first plan is the one the copy's rows carry; a contractual change moves to the
        // second. Both are inserted into Plano by main before the movements are written.
        if (proprio || kind == 3)
            r.setText(f++, kind == 3 ? "987654321" : "123456789", 9);
        else
            r.setNull(f++);
    });
    if (!ok)
        fail(raw.error());
}

// Fetches every value of every row, so the baseline pays for all columns and not just for stepping
// through the result. The table name goes into the statement as it is, so it has to be a plain
// identifier.
long readAll(const QString& table)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from ") + table))
        fail(q.lastError().text());
    long rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
        ++rows;
    }
    return rows;
}

// Reads the movements into models (as a validation run does) and validates each.
long validateAll(long& comAlertas, QHash<QString, int>& porCodigo)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from Movimento where id_operadora = '005711' order by MovimentoID")))
        fail(q.lastError().text());
    const QSqlRecord rec = q.record();
    // Positions are looked up once before the loop, instead of by name for each of the 29 columns
    // of every row.
    const auto col = [&rec](const char* name) { return rec.indexOf(QString::fromLatin1(name)); };
    // A null date becomes 0, and the model has no other sign of a missing date. Null numbers
    // likewise read as 0 and null texts as empty.
    const auto date = [](const QVariant& v) { return v.isNull() ? TDate(0) : KVDate::FromQDate(v.toDate()); };
    const int iId = col("MOVIMENTOID"), iOp = col("ID_OPERADORA"), iTri = col("ID_TRIMESTRE"),
              iBen = col("ID_BENEFICIARIO"), iTipo = col("ID_TIPO_MOVIMENTO"), iNome = col("NOME"),
              iMae = col("NOME_MAE_BENEFICIARIO"), iNasc = col("DATA_NASCIMENTO"), iSexo = col("ID_SEXO"),
              iCpf = col("CPF"), iPis = col("PIS_PASEP"), iTEnd = col("TIPO_ENDERECO"), iEnd = col("ENDERECO"),
              iNum = col("NUMERO_ENDERECO"), iBai = col("BAIRRO"), iCep = col("CEP"), iMun = col("ID_MUNICIPIO"),
              iRel = col("ID_RELACAO_DEPENDENCIA"), iTit = col("ID_BENEFICIARIO_TITULAR"),
              iRes = col("RESIDE_EXTERIOR"), iAde = col("DATA_ADESAO"), iCan = col("DATA_CANCELAMENTO"),
              iMot = col("ID_MOTIVO_CANCELAMENTO"), iRea = col("DATA_REATIVACAO"), iCob = col("COBERTURA_PARCIAL"),
              iIte = col("ITENS_EXCLUIDO_COBERTURA"), iCco = col("CCO"), iCns = col("CNS"), iRps = col("RPS");
    // One engine serves all the movements and is built inside the timed call, so whatever it loads
    // or keeps counts towards the result.
    TGenericoValida engine(TParTrabalho{QString::fromLatin1(kOperadora), QString::fromLatin1(kTrimestre)});
    long rows = 0;
    while (q.next()) {
        // A new model for each row, so no field is left over from the movement before.
        TMovimentoModel m;
        m.MovimentoID = q.value(iId).toInt();
        m.ID_OPERADORA = q.value(iOp).toString();
        m.ID_TRIMESTRE = q.value(iTri).toString();
        m.ID_BENEFICIARIO = q.value(iBen).toString();
        m.ID_TIPO_MOVIMENTO = q.value(iTipo).toString();
        m.NOME = q.value(iNome).toString();
        m.NOME_MAE_BENEFICIARIO = q.value(iMae).toString();
        m.DATA_NASCIMENTO = date(q.value(iNasc));
        m.ID_SEXO = q.value(iSexo).toString();
        m.CPF = q.value(iCpf).toString();
        m.PIS_PASEP = q.value(iPis).toString();
        m.TIPO_ENDERECO = q.value(iTEnd).toString();
        m.ENDERECO = q.value(iEnd).toString();
        m.NUMERO_ENDERECO = q.value(iNum).toString();
        m.BAIRRO = q.value(iBai).toString();
        m.CEP = q.value(iCep).toString();
        m.ID_MUNICIPIO = q.value(iMun).toInt();
        m.ID_RELACAO_DEPENDENCIA = q.value(iRel).toInt();
        m.ID_BENEFICIARIO_TITULAR = q.value(iTit).toString();
        m.RESIDE_EXTERIOR = q.value(iRes).toString();
        m.DATA_ADESAO = date(q.value(iAde));
        m.DATA_CANCELAMENTO = date(q.value(iCan));
        m.ID_MOTIVO_CANCELAMENTO = q.value(iMot).toInt();
        m.DATA_REATIVACAO = date(q.value(iRea));
        m.COBERTURA_PARCIAL = q.value(iCob).toString();
        m.ITENS_EXCLUIDO_COBERTURA = q.value(iIte).toString();
        m.CCO = q.value(iCco).toString();
        m.CNS = q.value(iCns).toString();
        m.RPS = q.value(iRps).toString();
        // A movement with alerts adds one to comAlertas but one to porCodigo for each alert, so
        // the totals by code can exceed the number of movements with alerts.
        if (!engine.ValidarMovimento(m)) {
            ++comAlertas;
            for (int a = 0; a < engine.GetAlertList().Count(); ++a)
                ++porCodigo[engine.GetAlertList().GetAlert(a).AlertID];
        }
        ++rows;
    }
    return rows;
}

} // namespace

// Creates and upgrades the database, adds the setup rows, fills both tables by file path with the
// shared connection closed, then reconnects to time the plain read and the validation.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QString dir = kvbench::scratchDir(QStringLiteral("validate"));
    const QString path = QDir(dir).filePath(QStringLiteral("validate.fdb"));
    QFile::remove(path);
    QString cls, msg;
    if (!KVDBTemplate::CreateDatabaseFile(path, &cls, &msg))
        fail(msg);
    connectDefault(path);
    {
        Tdmdb upgrade;
        upgrade.DatabaseUpdate();
    }
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();

    QString error;
    // These rows set up the operator and quarter given to the engine: their options, the check
    // against the regulator's copy, and the two plans named by the movements' RPS numbers.
    const QStringList setup = {
        QStringLiteral("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202406', "
                       "'OPERADORA DE TESTE')"),
        QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE, IN55TipoAlerta) values ('005711', '202406', 'E')"),
        QStringLiteral("insert into OperadoraOpcao (OperadoraID, VerificarBaseANS) values ('005711', 'S')"),
        QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO) values "
                       "('005711', 'RPS', '123456789', 1)"),
        QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO) values "
                       "('005711', 'RPS', '987654321', 1)"),
    };
    if (!kvbench::executeStatements(path, setup, &error))
        fail(error);
    std::printf("filling the copy (%ld rows) and the movements (%ld rows)...\n", kCopia, kMovimentos);
    // Without it the message could stay in the output buffer for as long as the fill takes.
    std::fflush(stdout);
    fillCopy(path);
    fillMovements(path);

    connectDefault(path);

    long lidos = 0;
    // At full size the two reads return 1,000,000 and 100,000 rows, 1,100,000 together.
    const double baseline = kvbench::timeIt([&] { lidos = readAll(QStringLiteral("Beneficiario_ANS")) + readAll(QStringLiteral("Movimento")); });
    long validados = 0, comAlertas = 0;
    QHash<QString, int> porCodigo;
    const double ours = kvbench::timeIt([&] { validados = validateAll(comAlertas, porCodigo); });
    std::printf("rows read %ld; movements validated %ld, with alerts %ld\n", lidos, validados, comAlertas);
    // A QHash has no fixed order, so the critique lines may come out in a different order from one
    // run to the next.
    for (auto it = porCodigo.cbegin(); it != porCodigo.cend(); ++it)
        std::printf("  critique %s: %d\n", qPrintable(it.key()), it.value());
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    QFile::remove(path);
    kvbench::report(QStringLiteral("validate"), ours, baseline);
    return 0;
}
