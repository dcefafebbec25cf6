/*
 * Makes sure the working operator and competence have their row with SEQUENCIAL 99999 in envio,
 * and that its content mentions the competence. It reads the row, inserts it if absent, and then
 * updates the content unless the competence is already there.
 */
#include "dovrin.model.dao.h"

#include "KV.Data.h"

void TModelDAO::RecalcularTotaisCorrecao()
{
    // This local copy keeps the two references below valid until the method ends.
    const TParTrabalho par = Par();
    const QString& trimestre = par.Competencia;
    const QString& operadora = par.Operadora;

    QByteArray conteudo;
    bool existe = false;
    {
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("select CONTEUDO_XML from envio where id_trimestre = :pid_trimestre and "
                                     "id_operadora = :pid_operadora and sequencial = 99999");
        qry->SetParam(QStringLiteral("pid_trimestre"), trimestre);
        qry->SetParam(QStringLiteral("pid_operadora"), operadora);
        qry->Open();
        existe = !qry->Eof();
        if (existe)
            conteudo = qry->FieldByName(QStringLiteral("CONTEUDO_XML")).toByteArray();
    }
    // The new row has no content and conteudo is still empty, so the check below goes on to the
    // update.
    if (!existe) {
        auto ins = KVData::CreateQuery();
        ins->SQL() << QStringLiteral("insert into envio (ID_OPERADORA, ID_TRIMESTRE, SEQUENCIAL) values (:pid_operadora, "
                                     ":pid_trimestre, 99999)");
        ins->SetParam(QStringLiteral("pid_operadora"), operadora);
        ins->SetParam(QStringLiteral("pid_trimestre"), trimestre);
        ins->ExecSQL();
    }
    if (QString::fromUtf8(conteudo).contains(trimestre))
        return;
    auto upd = KVData::CreateQuery();
    upd->SQL() << QStringLiteral("update envio set CONTEUDO_XML = :pConteudo where id_trimestre = :pid_trimestre and "
                                 "id_operadora = :pid_operadora and sequencial = 99999");
    // The old content is kept after the prefix: competence "20241" over "abc" gives "20241 abc".
    upd->SetParam(QStringLiteral("pConteudo"), QByteArray(trimestre.toUtf8() + ' ' + conteudo));
    upd->SetParam(QStringLiteral("pid_trimestre"), trimestre);
    upd->SetParam(QStringLiteral("pid_operadora"), operadora);
    upd->ExecSQL();
}
