#include "Plano.List.View.h"

#include "Frm.Lista.h"

#include "KV.Data.h"
#include "KV.Espera.h"
#include "KV.System.Environment.h"
#include "KV.System.Strings.h"
#include "KV.TabelaModel.h"
#include "KV.View.Router.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.Icones.h"
#include "Plano.Edit.View.h"
#include "Plano.Entity.h"

#include <QAction>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

const QString kEditor = QStringLiteral("TPlanoEditView");
const QString kImportacao = QStringLiteral("TfrmImportaPlano");
const QString kExportacao = QStringLiteral("TfrmExportaPlano");
const QString kRelatorio = QStringLiteral("TfrmRelPlano");

TKVField Coluna(const char* campo, const char* titulo, TKVFieldType tipo, int largura)
{
    TKVField f(QString::fromLatin1(campo), tipo, 0, 0);
    f.ColumnLabel = QString::fromUtf8(titulo);
    f.ColumnWidth = largura;
    return f;
}

// The grid's view of the plans: the type right-aligned, the contract type by its name.
class TPlanoGradeModel : public QIdentityProxyModel
{
public:
    TPlanoGradeModel(TKVTabelaModel* origem, QObject* parent) : QIdentityProxyModel(parent), FOrigem(origem)
    {
        setSourceModel(origem);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int coluna = index.column();
        if (role == Qt::TextAlignmentRole && coluna == FOrigem->Coluna(QStringLiteral("TIPO_PLANO")))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (coluna == FOrigem->Coluna(QStringLiteral("ID_TIPO_CONTRATACAO"))) {
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            if (role == Qt::DisplayRole) {
                switch (FOrigem->Valor(index.row(), QStringLiteral("ID_TIPO_CONTRATACAO")).toInt()) {
                case 1: return QStringLiteral("Individual ou Familiar");
                case 2: return QStringLiteral("Coletivo Empresarial");
                case 3: return QStringLiteral("Coletivo Por Adesão");
                default: return QString();
                }
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    TKVTabelaModel* FOrigem;
};

} // namespace

TPlanoListView::TPlanoListView(QWidget* parent) : TKVfrmForm(parent), FModelo(new TKVTabelaModel(this))
{
    setObjectName(QStringLiteral("PlanoListView"));
    setWindowTitle(QStringLiteral("Plano"));
    // Embedded in the main window: the grid keeps its keys, and Esc must not close the page.
    SetKeyArrow(false);
    SetKeyEnter(false);
    SetKeyEsc(false);
    TKVFieldList campos;
    campos.AddField(Coluna("TIPO_PLANO", "Tipo", TKVFieldType::ftString, 8));
    campos.AddField(Coluna("ID_PLANO", "Número/Código Plano", TKVFieldType::ftString, 24));
    campos.AddField(Coluna("ID_TIPO_CONTRATACAO", "Tipo Contratação", TKVFieldType::ftInteger, 28));
    FModelo->DefinirColunas(campos);
    FVisao = new TPlanoGradeModel(FModelo, this);
    CriarAcoes();
    CriarTela();
    AtualizarAcoes();
    resize(640, 420);
}

void TPlanoListView::CriarAcoes()
{
    KVLista::CriarAcoes<TPlanoListView>(this,
                                        {
                                            {"alNovo", "Novo", "KV_RECORDNEW16", &TPlanoListView::Novo},
                                            {"alEditar", "Editar", "KV_RECORDEDIT16", &TPlanoListView::Editar},
                                            {"alExcluir", "Excluir", "KV_DELETE16", &TPlanoListView::Excluir},
                                            {"alImportar", "Importar", "KV_FILEIMPORT16", &TPlanoListView::Importar},
                                            {"alExportar", "Exportar", "KV_FILEEXPORT16", &TPlanoListView::Exportar},
                                            {"alImprimir", "Imprimir", "KV_PRINT16", &TPlanoListView::Imprimir},
                                        },
                                        FAcoes);
}

void TPlanoListView::CriarTela()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(KVLista::Barra(this, QStringLiteral("BarraPlano"), FAcoes,
                                     {"alNovo", "alEditar", "alExcluir", "-", "alImportar", "-", "alExportar", "-",
                                      "alImprimir"}));

    FGrade = KVLista::Grade(this, QStringLiteral("cxGridPlano"), FVisao, FModelo->Campos(),
                            QAbstractItemView::ExtendedSelection, 28, true);
    layout->addWidget(FGrade, 1);

    connect(FGrade, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (FAcoes.value(QStringLiteral("alEditar"))->isEnabled())
            Editar();
    });
    connect(FGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { AtualizarAcoes(); });
    connect(FGrade, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        KVLista::Menu(this, FGrade, FAcoes, {"alNovo", "alEditar", "alExcluir", "-", "alImportar", "-", "alImprimir"}, p);
    });
}

void TPlanoListView::Carregar()
{
    const TKVCursorEspera cursor;
    // A fresh query per read: a reused one would show the rows as they were.
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("select * from Plano where id_operadora = :pid_operadora order by tipo_plano, id_plano");
    qry->SetParam(QStringLiteral("pid_operadora"), KVApp->GetVarText(QStringLiteral("id_operadora")));
    qry->Open();
    FModelo->Carregar(TKVLinhas::Ler(*qry));
    if (FModelo->rowCount() > 0)
        Selecionar(0);
    AtualizarAcoes();
}

void TPlanoListView::AtualizarAcoes()
{
    const bool temLinhas = FModelo->rowCount() > 0;
    TKVClassRegistry::HabilitarAcao(FAcoes.value(QStringLiteral("alNovo")), kEditor, true);
    TKVClassRegistry::HabilitarAcao(FAcoes.value(QStringLiteral("alEditar")), kEditor, temLinhas);
    FAcoes.value(QStringLiteral("alExcluir"))->setEnabled(temLinhas);
    TKVClassRegistry::HabilitarAcao(FAcoes.value(QStringLiteral("alImportar")), kImportacao, true);
    TKVClassRegistry::HabilitarAcao(FAcoes.value(QStringLiteral("alExportar")), kExportacao, true);
    TKVClassRegistry::HabilitarAcao(FAcoes.value(QStringLiteral("alImprimir")), kRelatorio, temLinhas);
}

int TPlanoListView::LinhaAtual() const
{
    const QModelIndex i = FGrade->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QSqlRecord TPlanoListView::RegistroAtual() const { return FModelo->Record(LinhaAtual()); }

int TPlanoListView::LinhaDoPlano(const QString& tipoPlano, const QString& idPlano) const
{
    for (int row = 0; row < FModelo->rowCount(); ++row)
        if (FModelo->Valor(row, QStringLiteral("TIPO_PLANO")).toString() == tipoPlano
            && FModelo->Valor(row, QStringLiteral("ID_PLANO")).toString() == idPlano)
            return row;
    return -1;
}

void TPlanoListView::Selecionar(int row)
{
    if (row < 0 || row >= FModelo->rowCount())
        return;
    const QModelIndex i = FVisao->index(row, 0);
    FGrade->setCurrentIndex(i);
    FGrade->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FGrade->scrollTo(i);
}

void TPlanoListView::Recarregar(const QString& tipoPlano, const QString& idPlano)
{
    const int antes = LinhaAtual();
    try {
        Carregar();
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), windowTitle(), KVMB::MB_ICONWARNING);
        return;
    }
    const int row = LinhaDoPlano(tipoPlano, idPlano);
    Selecionar(row >= 0 ? row : std::min(antes, FModelo->rowCount() - 1));
}

void TPlanoListView::AbrirEditor(const QString& acao)
{
    const bool editar = acao == QLatin1String("Editar");
    const QSqlRecord r = RegistroAtual();
    if (editar && LinhaAtual() < 0)
        return;
    QString tipo = r.value(QStringLiteral("TIPO_PLANO")).toString();
    QString id = r.value(QStringLiteral("ID_PLANO")).toString();
    const int resultado = TKVClassRegistry::ExecutarModal(
        kEditor, this,
        {{QStringLiteral("Acao"), acao},
         {QStringLiteral("TipoPlano"), editar ? tipo : QString()},
         {QStringLiteral("IdPlano"), editar ? id : QString()}},
        [&](QWidget* w) {
            tipo = w->property("TipoPlano").toString();
            id = w->property("IdPlano").toString();
        });
    if (resultado == QDialog::Accepted)
        Recarregar(tipo, id);
}

void TPlanoListView::Novo() { AbrirEditor(QStringLiteral("Incluir")); }

void TPlanoListView::Editar()
{
    if (FAcoes.value(QStringLiteral("alEditar"))->isEnabled())
        AbrirEditor(QStringLiteral("Editar"));
}

void TPlanoListView::Excluir()
{
    if (LinhaAtual() < 0)
        return;
    const QSqlRecord r = RegistroAtual();
    TPlanoModel plano;
    plano.ID_OPERADORA = r.value(QStringLiteral("ID_OPERADORA")).toString();
    plano.TIPO_PLANO = r.value(QStringLiteral("TIPO_PLANO")).toString();
    plano.ID_PLANO = r.value(QStringLiteral("ID_PLANO")).toString();
    const QString pergunta = QStringLiteral("Tipo: ") + plano.TIPO_PLANO + KVEnvironment::NewLine()
                             + QStringLiteral("Número/Código Plano: ") + plano.ID_PLANO;
    if (KVWindows::MessageBox(pergunta, QStringLiteral("Excluir Plano"), KVMB::MB_ICONQUESTION | KVMB::MB_YESNO)
        != KVMB::IDYES)
        return;
    try {
        TPlanoDAL().Delete(plano);
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), windowTitle(), KVMB::MB_ICONWARNING);
    }
    Recarregar(QString(), QString());
}

void TPlanoListView::Importar()
{
    if (TKVClassRegistry::ExecutarModal(kImportacao, this, {}) == QDialog::Accepted)
        Recarregar(QString(), QString());
}

void TPlanoListView::Exportar() { TKVClassRegistry::ExecutarModal(kExportacao, this, {}); }

void TPlanoListView::Imprimir() { TKVClassRegistry::ExecutarModal(kRelatorio, this, {}); }

void TPlanoListView::Registrar()
{
    TKVClassRegistry::RegisterClass(QStringLiteral("TPlanoListView"), [](QWidget* owner) -> QWidget* {
        // Opened by name the list is a window of its own: Esc closes it.
        auto lista = std::make_unique<TPlanoListView>(owner);
        lista->SetKeyEsc(true);
        try {
            lista->Carregar();
        } catch (const std::exception& e) {
            KVWindows::MessageBox(QString::fromUtf8(e.what()), lista->windowTitle(), KVMB::MB_ICONWARNING);
            return nullptr;
        }
        return lista.release();
    });
    TKVClassRegistry::RegisterClass(kEditor, [](QWidget* owner) { return new TPlanoEditView(owner); });
}
