/*
 * Reads and writes the settings rows, one per operator and competence, and validates a settings
 * model before use. One row carries the mark OpcaoID = 1: it names the pair restored at start-up,
 * and GravarUltimaOperadoraTrimestre creates, moves or re-marks it. Writes of a whole model or of
 * chosen columns first protect the passwords, and LerSenha turns the stored text back when a
 * password is needed. The small updates work on the pair's row directly and change nothing when it
 * does not exist, while those going through Gravar bring the row into being first.
 */
#include "Opcao.Entity.h"

#include "KV.IO.h"
#include "KV.Structs.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "Opcao.Senha.h"

namespace {

// Returns an already opened query, so callers test Eof() at once. comTrimestre must agree with the
// SQL text: true only when the text has the competence parameter.
std::unique_ptr<TKVQuery> Abrir(const QString& sql, const TParTrabalho& par, bool comTrimestre)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << sql;
    qry->SetParam(QStringLiteral("pID_Operadora"), par.Operadora);
    if (comTrimestre)
        qry->SetParam(QStringLiteral("pID_Trimestre"), par.Competencia);
    qry->Open();
    return qry;
}

// The list items become successive lines of one statement, not separate statements. conn lets a
// caller run it on a connection of its own.
void Executar(const QStringList& sql, std::initializer_list<std::pair<const char*, QVariant>> params,
              TKVConnection* conn = nullptr)
{
    auto qry = KVData::CreateQuery(conn);
    qry->SQL() << sql;
    for (const auto& [nome, valor] : params)
        qry->SetParam(QLatin1String(nome), valor);
    qry->ExecSQL();
}

// Gives the first column of the first row, whatever its name. Without a row the result is an
// invalid QVariant, which toInt() turns into 0.
QVariant Escalar(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> params, TKVConnection* conn)
{
    auto qry = KVData::CreateQuery(conn);
    qry->SQL() << sql;
    for (const auto& [nome, valor] : params)
        qry->SetParam(QLatin1String(nome), valor);
    qry->Open();
    return qry->Eof() ? QVariant() : qry->FieldByName(qry->Fields().fieldName(0));
}

// Sets one column of the working pair's row, which is made the settings row first.
void Gravar(const TParTrabalho& par, const QString& coluna, const QString& valor)
{
    // The update below matches by pair and would silently change nothing if the row were absent.
    // The side effect is that this pair becomes the one restored at start-up.
    TOpcaoDAL::GravarUltimaOperadoraTrimestre(par.Operadora, par.Competencia);
    // A column name cannot be a bound parameter, so it is put into the text: coluna must be a
    // fixed name from the code, never user input. The value itself is bound.
    Executar({QStringLiteral("update Opcao set %1 = :pValor where Id_Operadora = :pId_Operadora "
                             "and Id_Trimestre = :pId_Trimestre").arg(coluna)},
             {{"pValor", valor}, {"pId_Operadora", par.Operadora}, {"pId_Trimestre", par.Competencia}});
}

} // namespace

// Works on a copy, leaving the caller's model as it was. Text already protected is kept, because a
// model read from the table and saved again would otherwise have its passwords protected twice.
TOpcaoModel TOpcaoDAL::ComSenhasProtegidas(const TOpcaoModel& model)
{
    TOpcaoModel m = model;
    for (QString* senha : {&m.SENHA_ANS, &m.SMTPSenha, &m.ProxySenha})
        if (!TOpcaoSenha::Protegida(*senha))
            *senha = TOpcaoSenha::Proteger(*senha);
    return m;
}

bool TOpcaoDAL::Insert(const TOpcaoModel& model)
{
    return TOpcaoBaseDAL::Insert(ComSenhasProtegidas(model));
}

bool TOpcaoDAL::Update(const TOpcaoModel& model)
{
    return TOpcaoBaseDAL::Update(ComSenhasProtegidas(model));
}

bool TOpcaoDAL::InsertOrUpdate(const TOpcaoModel& model)
{
    // The pair's row is there (and is the settings row) before it is written.
    TOpcaoModel m = ComSenhasProtegidas(model);
    // This guarantees a row for the Update to find. When the pair is new, the marked row is
    // re-keyed to it rather than a second row being inserted.
    GravarUltimaOperadoraTrimestre(m.ID_Operadora, m.ID_Trimestre);
    // Keeps the model in step with the mark just set on the row; a model built from scratch holds
    // 0 here.
    m.OpcaoID = 1;
    return TOpcaoBaseDAL::Update(m);
}

// Writes only the named columns, leaving the rest of the row alone. Names are resolved against the
// column table and values are bound. For example, Tema and SMTPPorta give "update Opcao set Tema =
// :pValor0, SMTPPorta = :pValor1" followed by the pair's filter.
void TOpcaoDAL::GravarColunas(const TOpcaoModel& model, const QStringList& colunas)
{
    const TOpcaoModel m = ComSenhasProtegidas(model);
    QStringList atribuicoes;
    QList<std::pair<QString, QVariant>> valores;
    for (const QString& nome : colunas) {
        const TKVColuna<TOpcaoModel>* c = KVEntityGenerico<TOpcaoModel>::Coluna(nome);
        // Key columns are refused because they select the row in the filter below. The exception
        // comes before any statement runs, so one bad name leaves the table untouched.
        if (!c || c->Chave)
            throw EKVException(QStringLiteral("Coluna de opções desconhecida: ") + nome);
        // The size is read before the value is appended, so numbering starts at 0 and each
        // parameter name is unique.
        const QString parametro = QStringLiteral("pValor") + QString::number(valores.size());
        atribuicoes << c->Name() + QStringLiteral(" = :") + parametro;
        // The member pointer that is set tells the column's type: text, integer, and otherwise a
        // date, which is converted to QDate for binding.
        if (c->Texto)
            valores.append({parametro, m.*(c->Texto)});
        else if (c->Inteiro)
            valores.append({parametro, m.*(c->Inteiro)});
        else
            valores.append({parametro, KVDate::ToQDate(m.*(c->Data))});
    }
    const QVariant par = Escalar(QStringLiteral("select count(*) from opcao where id_operadora = :pID_Operadora and "
                                                "id_trimestre = :pID_Trimestre"),
                                 {{"pID_Operadora", m.ID_Operadora}, {"pID_Trimestre", m.ID_Trimestre}}, nullptr);
    // Only a missing row is prepared here. If the pair already has one, the mark stays where it
    // is, unlike in InsertOrUpdate.
    if (par.toInt() == 0)
        GravarUltimaOperadoraTrimestre(m.ID_Operadora, m.ID_Trimestre);
    // With no columns the pair's row has still been ensured, but an update with an empty set list
    // would not be valid SQL.
    if (atribuicoes.isEmpty())
        return;
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("update Opcao set ") + atribuicoes.join(QStringLiteral(", "))
               << QStringLiteral(" where id_operadora = :pID_Operadora and id_trimestre = :pID_Trimestre");
    for (const auto& [nome, valor] : valores)
        qry->SetParam(nome, valor);
    qry->SetParam(QStringLiteral("pID_Operadora"), m.ID_Operadora);
    qry->SetParam(QStringLiteral("pID_Trimestre"), m.ID_Trimestre);
    qry->ExecSQL();
}

QString TOpcaoDAL::ProtegerSenha(const QString& senha)
{
    return TOpcaoSenha::Proteger(senha);
}

QString TOpcaoDAL::LerSenha(const QString& armazenado)
{
    return TOpcaoSenha::Ler(armazenado);
}

// Publishes the last used pair as the application variables ID_TRIMESTRE and ID_OPERADORA. Both
// are emptied first, so an empty table leaves no pair from an earlier load.
void TOpcaoDAL::CarregarUltimaOperadoraTrimestre()
{
    TKVApplication* app = TKVApplication::GetInstance();
    app->SetVar(QStringLiteral("ID_TRIMESTRE"), QString());
    app->SetVar(QStringLiteral("ID_OPERADORA"), QString());
    auto qry = KVData::CreateQuery();
    // The marked row sorts first and only the first row is read. If none is marked, some other row
    // still supplies a pair; a null OpcaoID falls in the else branch and sorts with the unmarked
    // ones.
    qry->SQL() << QStringLiteral("select ID_TRIMESTRE, ID_OPERADORA from opcao order by case when OpcaoID = 1 then 0 else 1 end");
    qry->Open();
    if (!qry->Eof()) {
        app->SetVar(QStringLiteral("ID_TRIMESTRE"), qry->FieldAsString(QStringLiteral("ID_TRIMESTRE")));
        app->SetVar(QStringLiteral("ID_OPERADORA"), qry->FieldAsString(QStringLiteral("ID_OPERADORA")));
    }
}

// Makes the pair's row the settings row. With an empty table it inserts the row already marked.
// With rows A (marked) and B, asking for B moves the mark from A to B, while asking for an unknown
// C re-keys A to C, which keeps A's other settings. All statements receive the same conn, so they
// see one another's changes.
void TOpcaoDAL::GravarUltimaOperadoraTrimestre(const QString& id_operadora, const QString& id_trimestre,
                                               TKVConnection* conn)
{
    const std::initializer_list<std::pair<const char*, QVariant>> par = {{"pID_Operadora", id_operadora},
                                                                          {"pID_Trimestre", id_trimestre}};
    if (Escalar(QStringLiteral("select count(*) from opcao"), {}, conn).toInt() == 0) {
        Executar({QStringLiteral("insert into opcao (id_operadora, id_trimestre, OpcaoID) values (:pID_Operadora, "
                                 ":pID_Trimestre, 1)")},
                 par, conn);
        return;
    }
    // Tells a change of mark from a change of key: re-keying when the pair already has a row would
    // leave two rows for it.
    const bool temPar = Escalar(QStringLiteral("select count(*) from opcao where id_operadora = :pID_Operadora and "
                                               "id_trimestre = :pID_Trimestre"),
                                par, conn)
                            .toInt()
                        > 0;
    if (!temPar) {
        // The settings row moves: the marked one, or the first row when none is marked.
        const bool marcada = Escalar(QStringLiteral("select count(*) from opcao where OpcaoID = 1"), {}, conn).toInt() > 0;
        // rdb$db_key is Firebird's internal address of a row; with "first 1" it confines the
        // update to a single row, even when several are marked or none is.
        Executar({QStringLiteral("update opcao set id_operadora = :pID_Operadora, id_trimestre = :pID_Trimestre "
                                 "where rdb$db_key = (select first 1 rdb$db_key from opcao")
                  + (marcada ? QStringLiteral(" where OpcaoID = 1)") : QStringLiteral(")"))},
                 par, conn);
    }
    // Only the pair's row stays marked, so the next start-up restores this pair.
    Executar({QStringLiteral("update opcao set OpcaoID = case when id_operadora = :pID_Operadora and id_trimestre = "
                             ":pID_Trimestre then 1 else 0 end where OpcaoID is distinct from case when id_operadora = "
                             ":pID_Operadora and id_trimestre = :pID_Trimestre then 1 else 0 end")},
             par, conn);
}

// When the pair has no row it returns false and leaves Model as the caller passed it.
bool TOpcaoDAL::Find(const QString& id_operadora, const QString& ID_trimestre, TOpcaoModel& Model)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select * From Opcao where id_operadora = :pID_Operadora and id_trimestre = :pID_trimestre");
    qry->SetParam(QStringLiteral("pID_Operadora"), id_operadora);
    qry->SetParam(QStringLiteral("pID_trimestre"), ID_trimestre);
    qry->Open();
    if (qry->Eof())
        return false;
    Model.GetValuesFromDataset(*qry);
    return true;
}

// Gives the stored number without advancing it, or 0 when the pair has no row; storing a new one
// is left to UpdateSequencial.
int TOpcaoDAL::GetSequencial()
{
    auto qry = Abrir(QStringLiteral("Select sequencial from opcao where id_operadora = :pID_operadora  and id_trimestre = :pID_trimestre"), Par(), true);
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("sequencial"));
}

void TOpcaoDAL::UpdateSequencial(int Sequencial)
{
    Executar({QStringLiteral("Update Opcao set  sequencial = :pSequencial where id_operadora = :pID_operadora "),
              QStringLiteral(" and id_trimestre = :pID_trimestre")},
             {{"pSequencial", Sequencial}, {"pID_operadora", Par().Operadora}, {"pID_trimestre", Par().Competencia}});
}

void TOpcaoDAL::UpdataPastaXML(const QString& PastaXML)
{
    Executar({QStringLiteral("Update Opcao set  Pasta_XML = :pPasta_XML where id_operadora = :pID_operadora "),
              QStringLiteral(" and id_trimestre = :pID_trimestre")},
             {{"pPasta_XML", PastaXML}, {"pID_operadora", Par().Operadora}, {"pID_trimestre", Par().Competencia}});
}

// The flag is kept as text, "S" for true and "N" for false.
void TOpcaoDAL::UpdateValidaXMLGeracao(bool validar)
{
    Executar({QStringLiteral("Update Opcao set ValidaXMLGeracao = :pValida where id_operadora = :pID_operadora "),
              QStringLiteral(" and id_trimestre = :pID_trimestre")},
             {{"pValida", validar ? QStringLiteral("S") : QStringLiteral("N")},
              {"pID_operadora", Par().Operadora},
              {"pID_trimestre", Par().Competencia}});
}

// Takes the pair from the model, not from Par(), so both key members must be filled along with the
// format; nothing else in the model is written.
void TOpcaoDAL::AtualizaUltimoFormatoImportadoMov(const TOpcaoModel& OpcaoModel)
{
    Executar({QStringLiteral("Update Opcao set  Ultimo_formato_Importado = :pUltimo_formato_Importado where id_operadora = "
                             ":pID_operadora "),
              QStringLiteral(" and id_trimestre = :pID_trimestre")},
             {{"pUltimo_formato_Importado", OpcaoModel.ULTIMO_FORMATO_IMPORTADO},
              {"pID_operadora", OpcaoModel.ID_Operadora},
              {"pID_trimestre", OpcaoModel.ID_Trimestre}});
}

// As with the format above, the row is chosen by the model's own pair.
void TOpcaoDAL::AtualizaUltimoArquivoMovimento(const TOpcaoModel& OpcaoModel)
{
    Executar({QStringLiteral("Update Opcao set  Ultimo_Arquivo_Movimento = :pUltimo_Arquivo_Movimento where id_operadora = "
                             ":pID_operadora "),
              QStringLiteral(" and id_trimestre = :pID_trimestre")},
             {{"pUltimo_Arquivo_Movimento", OpcaoModel.ULTIMO_ARQUIVO_MOVIMENTO},
              {"pID_operadora", OpcaoModel.ID_Operadora},
              {"pID_trimestre", OpcaoModel.ID_Trimestre}});
}

// Fills Proxy only when a row exists and its switch is on. Otherwise the structure is left
// untouched, EnableProxy included, so the caller's initial values stand.
void TOpcaoDAL::ConfigurarProxy(TKVProxyServerStruct& Proxy)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("SELECT UtilizarProxy, ProxyServidor, ProxyPorta, ProxyUsuario, ProxySenha FROM Opcao");
    qry->Open();
    if (qry->Eof() || !KVString::ToBoolean(qry->FieldAsString(QStringLiteral("UtilizarProxy"))))
        return;
    Proxy.EnableProxy = true;
    Proxy.Host = qry->FieldAsString(QStringLiteral("ProxyServidor"));
    Proxy.Port = qry->FieldAsInteger(QStringLiteral("ProxyPorta"));
    Proxy.Username = qry->FieldAsString(QStringLiteral("ProxyUsuario"));
    // The column holds the protected text, so it has to pass through LerSenha before it can serve
    // as a password.
    Proxy.Password = LerSenha(qry->FieldAsString(QStringLiteral("ProxySenha")));
}

QString TOpcaoDAL::GetUltimoArquivoRPX()
{
    auto qry = Abrir(QStringLiteral("select ULTIMO_ARQUIVO_RPX from opcao where Id_Operadora = :pId_Operadora"), Par(), false);
    return qry->Eof() ? QString() : qry->FieldAsString(QStringLiteral("ULTIMO_ARQUIVO_RPX"));
}

// Goes through Gravar, so it also makes the working pair the settings row.
void TOpcaoDAL::SetUltimoArquivoRPX(const QString& fileName)
{
    Gravar(Par(), QStringLiteral("ULTIMO_ARQUIVO_RPX"), fileName);
}

// The column says "do not validate", so its value is inverted: a true flag gives false. A pair
// without a row gets true, which keeps validation on.
bool TOpcaoDAL::ValidarCodigoPlano()
{
    auto qry = Abrir(QStringLiteral("Select NAO_VALIDAR_CODIGO_PLANO from Opcao where id_operadora = :pID_Operadora and "
                                    "id_trimestre = :piD_trimestre"), Par(), true);
    return qry->Eof() || !KVString::ToBoolean(qry->FieldAsString(QStringLiteral("NAO_VALIDAR_CODIGO_PLANO")));
}

// Permission is granted when the operator has no row; once there is one, its flag decides.
bool TOpcaoDAL::PodeAlterarArquivoConferencia()
{
    auto qry = Abrir(QStringLiteral("Select PermiteAlterarBaseANS from Opcao where id_operadora = :pID_Operadora "), Par(), false);
    return qry->Eof() || KVString::ToBoolean(qry->FieldAsString(QStringLiteral("PermiteAlterarBaseANS")));
}

void TOpcaoDAL::SetPermiteAlterarBaseANS(const QString& PermiteAlterarBaseANS)
{
    Gravar(Par(), QStringLiteral("PermiteAlterarBaseANS"), PermiteAlterarBaseANS);
}

QString TOpcaoDAL::GetIN55TipoAlerta()
{
    auto qry = Abrir(QStringLiteral("Select IN55TipoAlerta from Opcao where id_operadora = :pID_Operadora "), Par(), false);
    return qry->Eof() ? QString() : qry->FieldAsString(QStringLiteral("IN55TipoAlerta"));
}

// Collects every problem instead of stopping at the first, so a user sees them all together. The
// result looks at the whole alert list: entries left in FAlerts before the call also make it
// false.
bool TOpcaoBLL::IsValid(const TOpcaoModel& Model)
{
    const QString nl = KVEnvironment::NewLine();
    // An empty path is accepted as not configured; only a path that was filled in must exist.
    if (!KVString::Empty(Model.EXECUTAVEL_SIBCLIENTE) && !TKVFile::Exists(Model.EXECUTAVEL_SIBCLIENTE))
        FAlerts.AddError(QStringLiteral("O Executável do SIB Client informado não existe") + nl + QStringLiteral("Informado: ")
                         + Model.EXECUTAVEL_SIBCLIENTE);
    if (!KVString::Empty(Model.PASTA_XML) && !TKVDirectory::Exists(Model.PASTA_XML))
        FAlerts.AddError(QStringLiteral("A pasta informada para o armazenamento do XML gerado não existe") + nl
                         + QStringLiteral("Informado: ") + Model.PASTA_XML);
    // Proxy fields matter only while the switch is on. Enabled with no server and port 0, it
    // yields two alerts; user and password are not required, unlike for SMTP below.
    if (KVString::ToBoolean(Model.UtilizarProxy)) {
        if (KVString::Empty(Model.ProxyServidor))
            FAlerts.AddError(QStringLiteral("O servidor Proxy não foi informado."));
        if (Model.ProxyPorta == 0)
            FAlerts.AddError(QStringLiteral("A porta do servidor Proxy não foi informada."));
    }
    if (KVString::ToBoolean(Model.HabilitarSMTP)) {
        if (KVString::Empty(Model.SMTPServidor))
            FAlerts.AddError(QStringLiteral("O servidor SMTP não foi informado."));
        if (Model.SMTPPorta == 0)
            FAlerts.AddError(QStringLiteral("A Porta SMTP não foi informada."));
        if (KVString::Empty(Model.SMTPSenha))
            FAlerts.AddError(QStringLiteral("A Senha do SMTP não foi informada."));
        if (KVString::Empty(Model.SMTPUsuario))
            FAlerts.AddError(QStringLiteral("O usuário SMTP não foi informado."));
    }
    return FAlerts.Count() == 0;
}
