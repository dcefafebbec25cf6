/*
 * Small helpers for import code: application variables, the cancel answer, a table name with a
 * fallback, and the class and message text of an exception.
 */
#include "Importa.Comum.h"

#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "uDmDb.h"

namespace KVImporta {

QString Variavel(const QString& nome)
{
    return TKVApplication::GetInstance()->GetVar(nome).toString();
}

bool Cancelado(const TSubject& subject)
{
    // A cancel already recorded answers at once; otherwise the observer is asked, and having none
    // means no.
    if (subject.SubjectInfo().UserCanceled)
        return true;
    const IObserver* o = subject.GetObserver();
    return o && o->UserCanceled();
}

QString TabelaBaseANS()
{
    if (dmdb && !dmdb->NomeTabelaBase().isEmpty())
        return dmdb->NomeTabelaBase();
    return QStringLiteral("Beneficiario_ans");
}

QString ClasseDe(const std::exception& e)
{
    // The pointer cast gives null for other exception types, which get the generic name.
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->className();
    return QStringLiteral("Exception");
}

QString MensagemDe(const std::exception& e)
{
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}

} // namespace KVImporta
