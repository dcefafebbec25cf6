#include "Frm.ExcluiTodoMovimento.h"

#include "Frm.GenericForm.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"
#include "LW.Competencia.h"
#include "Movimento.Entity.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

TfrmExcluiTodoMovimento::TfrmExcluiTodoMovimento(TParTrabalho par, QWidget* parent)
    : TKVfrmDialogWH(parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmExcluiTodoMovimento"));
    setWindowTitle(QStringLiteral("Excluir o Movimento"));
    SetImageHeader(QStringLiteral("KV_TRASH32"));
    SetTextHeader(QStringLiteral("Esta opção irá excluir todo o Movimento da competência corrente."));
    SetTextHeader(QStringLiteral("<b>É aconselhável que você faça um backup antes de realizar este processo.</b>"));
    auto* layout = new QVBoxLayout(ClientArea());
    auto* grupo = new QGroupBox(QStringLiteral("Tipos de Movimento"), ClientArea());
    grupo->setObjectName(QStringLiteral("cbgTipoMovimento"));
    FLinhas = new QVBoxLayout(grupo);
    FchkTodos = new QCheckBox(QStringLiteral("(Todos)"), grupo);
    FchkTodos->setObjectName(QStringLiteral("chkTodos"));
    FchkTodos->setChecked(true);
    FLinhas->addWidget(FchkTodos);
    layout->addWidget(grupo);
    connect(FchkTodos, &QCheckBox::clicked, this, [this](bool marcado) {
        for (QCheckBox* c : std::as_const(FTipos))
            c->setChecked(marcado);
    });
    SetHeaderHeight(64);
    resize(520, 360);
}

void TfrmExcluiTodoMovimento::Carregar()
{
    // Read before the old boxes are deleted, so a failed read leaves the present list intact.
    const TKVItensCombo tipos = TMovimentoDAL::TiposMovimento();
    qDeleteAll(FTipos);
    FTipos.clear();
    auto* grupo = FchkTodos->parentWidget();
    for (const TKVItemCombo& tipo : tipos) {
        auto* c = new QCheckBox(tipo.Descricao, grupo);
        c->setProperty("TipoMovimento", tipo.Valor.toString());
        // Ticked before the signal is connected, so the handler doesn't run while FTipos is still
        // being filled.
        c->setChecked(true);
        FLinhas->insertWidget(FLinhas->indexOf(FchkTodos), c);
        FTipos << c;
        connect(c, &QCheckBox::toggled, this, [this] {
            const QSignalBlocker bloqueio(FchkTodos);
            FchkTodos->setChecked(TiposMarcados().size() == FTipos.size());
        });
    }
    FchkTodos->setChecked(true);
    // Set last, so a load that throws doesn't count as done.
    FCarregado = true;
}

int TfrmExcluiTodoMovimento::exec()
{
    if (!FCarregado && !KVAbrirJanela(this, [this] { Carregar(); }))
        return QDialog::Rejected;
    return TKVfrmDialogWH::exec();
}

QStringList TfrmExcluiTodoMovimento::TiposMarcados() const
{
    QStringList out;
    for (QCheckBox* c : FTipos)
        if (c->isChecked())
            out << c->property("TipoMovimento").toString();
    return out;
}

void TfrmExcluiTodoMovimento::btnOKClick()
{
    const QStringList tipos = TiposMarcados();
    if (tipos.isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("Você deve marcar ao menos um Tipo de Movimento para Excluir."),
                              QStringLiteral("Excluir Movimento"), KVMB::MB_ICONWARNING);
        return;
    }
    QString competencia = FPar.Competencia;
    // The formatted text serves only the question, so a competence that can't be formatted doesn't
    // stop the deletion.
    try {
        competencia = TLWCompetenciaBase::MostrarFormatado(competencia);
    } catch (const std::exception&) {
        // Shown as stored.
    }
    if (KVWindows::MessageBox(QStringLiteral("Todos os movimentos da Competência ") + competencia
                                  + QStringLiteral(" serão excluídos.") + KVEnvironment::NewLine(2)
                                  + QStringLiteral("Confirma ?"),
                              QStringLiteral("Excluir Movimento"), KVMB::MB_ICONQUESTION | KVMB::MB_YESNO)
        != KVMB::IDYES)
        return;
    try {
        TMovimentoDAL(FPar).ExcluirMovimentoTipos(tipos);
    } catch (const std::exception& e) {
        // The dialog stays open with its ticks unchanged, so the user can try again or cancel.
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Excluir Movimento"), KVMB::MB_ICONWARNING);
        return;
    }
    TKVfrmDialogWH::btnOKClick();
}
