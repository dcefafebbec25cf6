/*
 * Builds a read-only matrix grid with two leading columns and five bands of three columns under a
 * two-line header. The constructor lays out columns and bands from two constant lists and from the
 * field names of TSIBIN55Tabela. The rows are read when the window is shown, with the grid
 * disabled meanwhile, and the model is reloaded afterwards. A failed read leaves an empty table
 * and a warning, and the next show tries again.
 */
#include "Frm.TabelaRestricaoCampos.h"

#include "KV.BandedHeader.h"
#include "KV.MemTableModel.h"
#include "KV.System.Exceptions.h"
#include "KV.UI.h"
#include "KV.Windows.h"
#include "SIB.IN55.Tabela.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The kinds' bands in column order; the grey ones alternate with the plain ones.
struct TBandaTipo
{
    const char* titulo;
    bool cinza;
};
// The order must follow TSIBIN55Tabela::Prefixos(): one index reads both, so moving an entry here
// alone would put a caption over another kind's levels.
const TBandaTipo kBandas[] = {{"Inclusão", true}, {"Retificação", false}, {"Mudança Contratual", true},
                              {"Cancelamento", false}, {"Reativação", true}};
// Paired by index with TSIBIN55Tabela::Situacoes() in the same way.
const char* const kSituacoes[] = {"Titular", "Dep. Maior 18 anos", "Dep. Menor 18 anos"};
} // namespace

TFrmTabelaRestricaoCampos::TFrmTabelaRestricaoCampos(QWidget* parent)
    : TKVfrmForm(parent),
      FlblTitulo(new QLabel(QStringLiteral("Tabela para simples conferência das regras de validação"), this)),
      FcxGrid(new QTableView(this)), FCabecalho(new TKVBandedHeader(FcxGrid)), FModelo(new TKVMemTableModel(&FTabela, this)),
      FStatusBar(new QStatusBar(this))
{
    setObjectName(QStringLiteral("FrmTabelaRestricaoCampos"));
    setWindowTitle(QStringLiteral("Tabela de Restrição"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* topo = new QWidget(this);
    topo->setObjectName(QStringLiteral("pnTopo"));
    auto* linhaTopo = new QHBoxLayout(topo);
    linhaTopo->setContentsMargins(8, 6, 8, 6);
    FlblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = FlblTitulo->font();
    negrito.setBold(true);
    FlblTitulo->setFont(negrito);
    linhaTopo->addWidget(FlblTitulo);
    layout->addWidget(topo);

    TKVColunaMemTable numero{QStringLiteral("CampoID"), QString()};
    numero.Alinhamento = Qt::AlignCenter;
    numero.Largura = 34;
    FModelo->AdicionarColuna(numero);
    TKVColunaMemTable descricao{QStringLiteral("NomeCampo"), QStringLiteral("Descrição ")};
    descricao.Largura = 300;
    FModelo->AdicionarColuna(descricao);
    QList<TKVBandedHeader::TBanda> bandas;
    for (int t = 0; t < 5; ++t) {
        // The band takes columnCount() as its first column, so it has to be appended before its
        // own three columns are. The bands start at columns 2, 5, 8, 11 and 14, which makes 17
        // columns in all.
        bandas.append({QString::fromUtf8(kBandas[t].titulo), FModelo->columnCount(), 3});
        for (int s = 0; s < 3; ++s) {
            // The field name is the prefix of the kind followed by the situation, and it must name
            // a field of the table that Preencher fills.
            TKVColunaMemTable nivel{TSIBIN55Tabela::Prefixos().at(t) + TSIBIN55Tabela::Situacoes().at(s),
                                    QString::fromUtf8(kSituacoes[s])};
            nivel.Alinhamento = Qt::AlignCenter;
            nivel.Largura = 118;
            if (kBandas[t].cinza)
                nivel.Fundo = TKVColors::Total();
            FModelo->AdicionarColuna(nivel);
        }
    }

    FcxGrid->setObjectName(QStringLiteral("cxGrid"));
    FcxGrid->setModel(FModelo);
    KVWindows::SetDefaultGridLayout(FcxGrid);
    FcxGrid->setHorizontalHeader(FCabecalho);
    FCabecalho->SetBandas(bandas);
    // One line for the bands and one for the column captions.
    FCabecalho->setFixedHeight(2 * FCabecalho->AlturaLinha());
    // The field number is the row's own indicator.
    FcxGrid->verticalHeader()->hide();
    FcxGrid->setSortingEnabled(false);
    FcxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FcxGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FcxGrid->setWordWrap(false);
    FcxGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FcxGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wide enough for the longest caption of a band's columns in the header's font.
    const QFontMetrics medidas(FCabecalho->font());
    for (int c = 0; c < FModelo->columnCount(); ++c) {
        const TKVColunaMemTable& coluna = FModelo->Colunas().at(c);
        // The first two columns keep their own width. The others get at least the width of the
        // third caption plus 16: if that text measures 110, the column becomes 126 instead of 118.
        const int legenda = c < 2 ? 0 : medidas.horizontalAdvance(QString::fromUtf8(kSituacoes[2])) + 16;
        FcxGrid->setColumnWidth(c, std::max(coluna.Largura, legenda));
    }
    layout->addWidget(FcxGrid, 1);
    FStatusBar->setObjectName(QStringLiteral("StatusBar"));
    FStatusBar->setSizeGripEnabled(false);
    layout->addWidget(FStatusBar);
    resize(1100, 600);
}

// The table goes before the grids: they must not read it while the window is torn down.
TFrmTabelaRestricaoCampos::~TFrmTabelaRestricaoCampos() { FModelo->SetTabela(nullptr); }

void TFrmTabelaRestricaoCampos::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    // Once: a window restored from the task bar is shown again without reading anything.
    if (!FPreenchido)
        Preencher();
}

void TFrmTabelaRestricaoCampos::Preencher()
{
    FcxGrid->setEnabled(false);
    // The destructor enables the grid again on every way out, also when an exception other than
    // EKVException leaves the method.
    struct THabilitar
    {
        QTableView* grade;
        ~THabilitar() { grade->setEnabled(true); }
    } habilitar{FcxGrid};
    try {
        TSIBIN55Tabela::Preencher(FTabela);
        // Reached only when the read did not throw, so a failed one is repeated at the next show.
        FPreenchido = true;
    } catch (const EKVException& e) {
        // Drops rows that a read broken off halfway may have left, so the grid does not show part
        // of the matrix.
        FTabela.Clear();
        KVWindows::MessageBox(QStringLiteral("Não foi possível ler o catálogo de críticas.") + QStringLiteral("\r\n\r\n")
                                  + e.message(),
                              QStringLiteral("Tabela de Restrição"), KVMB::MB_ICONWARNING, e.details());
    }
    FModelo->Recarregar();
    // Without rows there is no index to make current; with them the description cell of the first
    // row is chosen.
    if (FModelo->rowCount() > 0)
        FcxGrid->setCurrentIndex(FModelo->index(0, 1));
}
