/*
 * Edits one plan of the pair's operator. Executar creates the dialog, Carregar fills it, exec
 * shows it, and btnOKClick validates and writes before letting it close. FPlano holds the plan as
 * loaded until a save succeeds, and FIncluindo chooses between insert and update. FMascaraCodigo
 * has to match the mask set on the code field, because the typed code is read back from the
 * displayed text with it.
 */
#include "Plano.Edit.View.h"

#include "KV.Data.Batch.h"
#include "KV.Mascara.h"
#include "KV.MaskEdit.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.ValidadorTexto.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "Operadora.Entity.h"
#include "Plano.Entity.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kRPS = QStringLiteral("RPS");

} // namespace

TPlanoEditView::TPlanoEditView(TParTrabalho par, QWidget* parent)
    : TKVfrmDialog(parent), FPar(std::move(par)), FcbTipoPlano(new QComboBox(ClientArea())), FedtCodigo(new QLineEdit(ClientArea())),
      FcbTipoContratacao(new QComboBox(ClientArea()))
{
    setObjectName(QStringLiteral("PlanoEditView"));
    setWindowTitle(QStringLiteral("Plano"));
    FcbTipoPlano->setObjectName(QStringLiteral("cbTipoPlano"));
    FcbTipoPlano->addItems({kRPS, QStringLiteral("SCPA")});
    FedtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    FedtCodigo->setMaxLength(20);
    TKVValidadorTexto::Instalar(FedtCodigo);
    FedtCodigo->installEventFilter(this);
    FcbTipoContratacao->setObjectName(QStringLiteral("cbTipoContratacao"));
    FcbTipoContratacao->addItems({QStringLiteral("Individual ou Familiar"), QStringLiteral("Coletivo Empresarial"),
                                  QStringLiteral("Coletivo por adesão")});

    auto* form = new QFormLayout(ClientArea());
    form->setContentsMargins(16, 16, 16, 12);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("Tipo Plano"), FcbTipoPlano);
    form->addRow(QStringLiteral("Código do Plano"), FedtCodigo);
    form->addRow(QStringLiteral("Tipo Contratação"), FcbTipoContratacao);
    FcbTipoPlano->setMinimumWidth(90);
    FcbTipoPlano->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FcbTipoContratacao->setMinimumWidth(200);
    setFixedSize(380, 180);

    connect(FcbTipoPlano, &QComboBox::currentIndexChanged, this, [this] {
        // Another type makes the code typed for the old one meaningless.
        if (FCarregado)
            FedtCodigo->clear();
        AplicarMascara();
    });
}

// Only RPS codes have a mask, of nine positions; an empty result means free text.
QString TPlanoEditView::MascaraCodigo(const QString& tipoPlano)
{
    return KVString::Equals(tipoPlano, kRPS) ? QStringLiteral("#########;0; ") : QString();
}

void TPlanoEditView::AplicarMascara()
{
    // The value is read with the old mask before FMascaraCodigo is replaced: the displayed text
    // still has the old mask's layout, and the new one would misread it.
    const QString valor = KVMascara::Valor(FedtCodigo->displayText(), FMascaraCodigo);
    FMascaraCodigo = MascaraCodigo(FcbTipoPlano->currentText());
    KVMaskEdit::SetInputMask(FedtCodigo, KVMascara::ParaQt(FMascaraCodigo));
    FedtCodigo->setText(valor);
}

// An action other than "Editar" starts a new plan, with RPS and contract type 1 as defaults.
// Throws when the plan to edit is gone, leaving FCarregado false.
void TPlanoEditView::Carregar(const QString& acao, const QString& tipoPlano, const QString& idPlano)
{
    // Choosing the type below can fire the combo's change signal; while this is false the handler
    // leaves the code field alone.
    FCarregado = false;
    FIncluindo = !KVString::Equals(acao, QStringLiteral("Editar"));
    TPlanoModel plano;
    if (FIncluindo) {
        plano.ID_OPERADORA = FPar.Operadora;
        plano.TIPO_PLANO = kRPS;
        plano.ID_TIPO_CONTRATACAO = 1;
    } else if (!TPlanoDAL(FPar).Find(plano, QVariantList{FPar.Operadora, tipoPlano, idPlano})) {
        throw EKVException(QStringLiteral("O plano não está mais cadastrado.") + QStringLiteral("\r\n")
                           + QStringLiteral("Tipo: ") + tipoPlano + QStringLiteral("\r\n")
                           + QStringLiteral("Número/Código Plano: ") + idPlano);
    }
    FPlano = plano;
    // The stored type is trimmed before the search, and one not in the list falls back to the
    // first entry.
    const int tipo = FcbTipoPlano->findText(plano.TIPO_PLANO.trimmed(), Qt::MatchFixedString);
    FcbTipoPlano->setCurrentIndex(tipo < 0 ? 0 : tipo);
    // The field and FMascaraCodigo are both cleared so that the stored code goes in unmasked;
    // AplicarMascara then reads it whole and puts it under the mask of the chosen type.
    KVMaskEdit::SetInputMask(FedtCodigo, QString());
    FMascaraCodigo.clear();
    FedtCodigo->setText(plano.ID_PLANO);
    AplicarMascara();
    const int contratacao = plano.ID_TIPO_CONTRATACAO;
    // Types 1, 2 and 3 are positions 0, 1 and 2, and another value shows the first. PlanoEditado
    // reverses this by adding 1, so type 3 shows position 2 and is saved as 3.
    FcbTipoContratacao->setCurrentIndex(contratacao == 3 ? 2 : (contratacao == 2 ? 1 : 0));
    FCarregado = true;
}

// A load failure is shown here and returns nothing, just as a cancel does, so the caller needs no
// handling of its own.
std::optional<TPlanoModel> TPlanoEditView::Executar(QWidget* dono, const TPedido& pedido)
{
    auto* editor = new TPlanoEditView(pedido.Par, dono);
    try {
        editor->Carregar(pedido.Editar ? QStringLiteral("Editar") : QStringLiteral("Incluir"), pedido.TipoPlano,
                         pedido.IdPlano);
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), editor->windowTitle(), KVMB::MB_ICONWARNING);
        editor->deleteLater();
        return std::nullopt;
    }
    if (editor->exec() != QDialog::Accepted)
        return std::nullopt;
    return editor->Plano();
}

int TPlanoEditView::exec()
{
    // A dialog shown without a Carregar before it opens as a new plan.
    if (!FCarregado) {
        try {
            Carregar(QStringLiteral("Incluir"));
        } catch (const std::exception& e) {
            KVWindows::MessageBox(QString::fromUtf8(e.what()), windowTitle(), KVMB::MB_ICONWARNING);
            deleteLater();
            return QDialog::Rejected;
        }
    }
    return TKVfrmDialog::exec();
}

void TPlanoEditView::showEvent(QShowEvent* event)
{
    TKVfrmDialog::showEvent(event);
    if (FIncluindo)
        FcbTipoPlano->setFocus();
    else
        FedtCodigo->setFocus();
}

bool TPlanoEditView::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the code selects all of it, after the edit has placed its cursor.
    if (watched == FedtCodigo && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, FedtCodigo, [e = FedtCodigo] { e->selectAll(); });
    return TKVfrmDialog::eventFilter(watched, event);
}

TPlanoModel TPlanoEditView::PlanoEditado() const
{
    // Starts from the loaded plan so that fields without a control, such as ID_OPERADORA, keep
    // their values.
    TPlanoModel m = FPlano;
    m.TIPO_PLANO = FcbTipoPlano->currentText();
    m.ID_PLANO = KVMascara::Valor(FedtCodigo->displayText(), FMascaraCodigo).trimmed();
    m.ID_TIPO_CONTRATACAO = FcbTipoContratacao->currentIndex() + 1;
    return m;
}

void TPlanoEditView::btnOKClick()
{
    const TPlanoModel plano = PlanoEditado();
    TPlanoBLL bll(FPar);
    // An edited plan is validated against the one loaded, a new one on its own.
    const bool valido = FIncluindo ? bll.IsValid(plano, true) : bll.IsValid(plano, FPlano);
    if (!valido) {
        KVWindows::AlertBox(&bll.GetAlertList(), TOperadoraDAL(FPar).NomeOperadora());
        return;
    }
    try {
        // Commit is reached only if the write succeeded. Update also gets the plan as loaded,
        // since the type and code that identify it may have been changed here; when it returns
        // false, the throw skips the commit and the dialog stays open with what was typed.
        TKVTransaction transacao;
        TPlanoDAL dal(FPar);
        if (FIncluindo)
            dal.Insert(plano);
        else if (!dal.Update(plano, FPlano))
            throw EKVException(QStringLiteral("O plano não está mais cadastrado."));
        transacao.Commit();
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), windowTitle(), KVMB::MB_ICONWARNING);
        return;
    }
    // Replaced only after the commit, so a failed save keeps the original plan for the next
    // attempt.
    FPlano = plano;
    TKVfrmDialog::btnOKClick();
}
