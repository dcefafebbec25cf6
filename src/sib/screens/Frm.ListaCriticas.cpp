/*
 * Opens a critique list by its class name through the class registry, so this code needs no header
 * of the list windows. The three entry points differ only in the class name and the properties
 * they hand to one shared helper. When the name is not registered, the helper shows a warning box
 * instead of a list.
 */
#include "Frm.ListaCriticas.h"

#include "KV.System.Environment.h"
#include "KV.View.Router.h"
#include "KV.Windows.h"

#include <QVariantMap>

namespace {

void abrir(const QString& classe, QWidget* owner, const QVariantMap& propriedades)
{
    if (TKVClassRegistry::IsRegistered(classe)) {
        TKVClassRegistry::ExecutarModal(classe, owner, propriedades);
        return;
    }
    KVWindows::MessageBox(QStringLiteral("A validação encontrou críticas.") + KVEnvironment::NewLine(2)
                              + TKVClassRegistry::MensagemIndisponivel() + QStringLiteral(": a lista das críticas."),
                          QStringLiteral("Erros de Validação"), KVMB::MB_ICONWARNING);
}

} // namespace

void TListaCriticas::Movimentos(QWidget* owner) { abrir(ClasseMovimentos(), owner, {}); }

void TListaCriticas::Beneficiarios(QWidget* owner, TOrigemBeneficiario origem, const QString& situacao)
{
    // The enum is stored as an int, so the property map carries no enum type.
    abrir(ClasseBeneficiarios(), owner, {{QStringLiteral("Origem"), int(origem)}, {QStringLiteral("Situacao"), situacao}});
}

void TListaCriticas::Beneficiario(QWidget* owner, TOrigemBeneficiario origem, int BeneficiarioID)
{
    abrir(ClasseBeneficiarios(), owner,
          {{QStringLiteral("Origem"), int(origem)}, {QStringLiteral("BeneficiarioID"), BeneficiarioID}});
}
