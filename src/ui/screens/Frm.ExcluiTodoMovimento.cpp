#include "Frm.ExcluiTodoMovimento.h"

#include "KV.Data.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.Competencia.h"
#include "Movimento.Entity.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

TfrmExcluiTodoMovimento::TfrmExcluiTodoMovimento(QWidget* parent) : TKVfrmDialogWH(parent)
{
    setObjectName(QStringLiteral("frmExcluiTodoMovimento"));
    setWindowTitle(QStringLiteral("Excluir o Movimento"));
    SetImageHeader(QStringLiteral("KV_TRASH32"));
    SetTextHeader(QStringLiteral("Esta opção irá excluir todo o Movimento da competência corrente."));
    SetTextHeader(QStringLiteral("<b>É aconselhável que você faça um backup antes de realizar este processo.</b>"));
    auto* layout = new QVBoxLayout(ClientArea());
    auto* grupo = new QGroupBox(QStringLiteral("Tipos de Movimento"), ClientArea());
    grupo->setObjectName(QStringLiteral("cbgTipoMovimento"));
    auto* linhas = new QVBoxLayout(grupo);
    try {
        auto q = KVData::CreateQuery(QStringLiteral("Select ID_Tipo_Movimento, Descricao from TB_Tipo_movimento "
                                                    "order by ID_Tipo_Movimento"),
                                     false);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto* c = new QCheckBox(q->FieldAsString(QStringLiteral("Descricao")), grupo);
            c->setProperty("TipoMovimento", q->FieldAsString(QStringLiteral("ID_Tipo_Movimento")).trimmed());
            c->setChecked(true);
            linhas->addWidget(c);
            FTipos << c;
        }
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), windowTitle(), KVMB::MB_ICONWARNING);
    }
    FchkTodos = new QCheckBox(QStringLiteral("(Todos)"), grupo);
    FchkTodos->setObjectName(QStringLiteral("chkTodos"));
    FchkTodos->setChecked(true);
    linhas->addWidget(FchkTodos);
    layout->addWidget(grupo);
    connect(FchkTodos, &QCheckBox::clicked, this, [this](bool marcado) {
        for (QCheckBox* c : std::as_const(FTipos))
            c->setChecked(marcado);
    });
    for (QCheckBox* c : std::as_const(FTipos))
        connect(c, &QCheckBox::toggled, this, [this] {
            const QSignalBlocker bloqueio(FchkTodos);
            FchkTodos->setChecked(TiposMarcados().size() == FTipos.size());
        });
    SetHeaderHeight(64);
    resize(520, 360);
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
    QString competencia = KVApp->VarTextOrEmpty(QStringLiteral("id_trimestre"));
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
        TMovimentoDAL().ExcluirMovimentoTipos(tipos);
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Excluir Movimento"), KVMB::MB_ICONWARNING);
        return;
    }
    TKVfrmDialogWH::btnOKClick();
}
