#include "DOVRIN.Lib.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"

namespace {

QString appVar(const QString& name)
{
    if (!KVApp || !KVApp->HasVar(name))
        throw EKVException(QStringLiteral("A variável de Aplicativo '%1' não existe.").arg(name));
    return KVApp->GetVar(name).toString();
}

[[noreturn]] void throwQueryError(const QSqlQuery& query)
{
    throw EKVException(query.lastError().text());
}

void exec(QSqlQuery& query)
{
    if (!query.exec())
        throwQueryError(query);
}

} // namespace

TDate TDOVRINLib::DataInicioCompetencia()
{
    const QString competencia = appVar(QStringLiteral("id_trimestre"));
    const QString texto = QStringLiteral("01/") + competencia.mid(4, 2) + QLatin1Char('/') + competencia.left(4);
    TDate data = 0;
    if (competencia.size() != 6 || !KVString::IsNumeric(competencia) || !KVDate::TryStrToDate(texto, data))
        throw EKVConvertError(QStringLiteral("'%1' não é uma competência válida.").arg(competencia));
    return data;
}

TDate TDOVRINLib::DataFinalCompetencia() { return KVDate::LastDayOfMonth(DataInicioCompetencia()); }

bool TDOVRINLib::MarcouSemMovimento(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select * from operadora where id_operadora = :pid_operadora "
                                      "and id_trimestre = :pid_trimestre")))
        throwQueryError(query);
    // Codes are bound as text: the columns are VARCHAR and "005711" must not become 5711.
    query.bindValue(QStringLiteral(":pid_operadora"), appVar(QStringLiteral("id_operadora")));
    query.bindValue(QStringLiteral(":pid_trimestre"), appVar(QStringLiteral("id_trimestre")));
    exec(query);
    if (!query.next())
        return false;
    const QString s = QStringLiteral("S");
    return KVString::Equals(query.value(QStringLiteral("INEXISTENCIA_BENEFICIARIO")).toString(), s)
           || KVString::Equals(query.value(QStringLiteral("INEXISTENCIA_ATUALIZACAO")).toString(), s);
}

QString TDOVRINLib::GetMsgInexistenciaBeneficiario()
{
    return QStringLiteral("Você informou que não houve movimento para esta Competência. \r\n"
                          "Portanto esta opção não pode ser utilizada.");
}

QString TDOVRINLib::MascaraCampo(const QString& fieldName)
{
    static const QHash<QString, QString> masks = {
        {QStringLiteral("cco"), QStringLiteral("############;0; ")},
        {QStringLiteral("pis_pasep"), QStringLiteral("###########;0; ")},
        {QStringLiteral("cpf"), QStringLiteral("###.###.###-##;0; ")},
        {QStringLiteral("cnpj_plano_coletivo"), QStringLiteral("##.###.###/####-##;0; ")},
        {QStringLiteral("cei_plano_coletivo"), QStringLiteral("##############;0; ")},
        {QStringLiteral("caepfempresacontratante"), QStringLiteral("##############;0; ")},
        {QStringLiteral("cep"), QStringLiteral("#####-###;0; ")},
        {QStringLiteral("cns"), QStringLiteral("###############;0; ")},
        {QStringLiteral("rps"), QStringLiteral("#########;0; ")},
        {QStringLiteral("rps_origem_portabilidade"), QStringLiteral("#########;0; ")},
        {QStringLiteral("repad"), QStringLiteral("####################;0; ")},
        {QStringLiteral("declaracao_nascido_vivo"), QStringLiteral("###########;0; ")},
    };
    return masks.value(fieldName.toLower());
}

int TDOVRINLib::CalcularIdade(TDate data_nascimento)
{
    return CalcularIdade(data_nascimento, KVDate::CurrentDate());
}

int TDOVRINLib::CalcularIdade(TDate data_nascimento, TDate hoje)
{
    const double dias = KVDate::DateOf(hoje) - data_nascimento;
    return static_cast<int>(std::trunc(dias / 365.25));
}

int TDOVRINLib::CorrigirMunicipio(int MunicipioID)
{
    return QString::number(MunicipioID).left(6).toInt();
}

void TDOVRINLib::LimparTabelaErros(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("delete from Importa")))
        throwQueryError(query);
    // The critiques go with their lines (cascading key); any left without a line go too.
    if (!query.exec(QStringLiteral("delete from ImportaErro")))
        throwQueryError(query);
}
