/*
 * Shows the first records of an import file in a grid under the titles of the expected layout, and
 * flags a mismatch. Carregar drives the work: it resets the error flag, has LerCSV read the
 * records and passes them to Montar, which fills the model and shows or hides the red warning.
 * LerCSV and Montar only ever raise FHasError, so the reset must come first. Showing the widget
 * loads the file unless a load has already been made, and toggling the header box loads it again.
 */
#include "KV.FrmPreview.h"

#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.TextFile.h"
#include "KV.Windows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Kept with its mark; the replacement is made on a copy, so the heading can be rebuilt when the
// number of lines changes.
const QString kCabecalho = QStringLiteral("Pré-Visualização (%NUM% primeiras linhas do arquivo a ser importado)");
constexpr int kLarguraLinha = 30;
constexpr int kLarguraColuna = 90;
} // namespace

TKVFrmPreview::TKVFrmPreview(QWidget* parent)
    : QWidget(parent), FcxHeader(new QLabel(this)), FcxGridView(new QTableView(this)),
      FModelo(new QStandardItemModel(this)),
      FchbPrimeiraLinhacabecalho(new QCheckBox(QStringLiteral("Primeira linha cabeçalho"), this)),
      FlblLayoutIncorreto(new QLabel(QStringLiteral("O Layout do arquivo está incorreto"), this))
{
    setObjectName(QStringLiteral("KVFrmPreview"));
    setWindowTitle(QStringLiteral("Preview Importação"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    FcxHeader->setObjectName(QStringLiteral("cxHeader"));
    FcxHeader->setFrameShape(QFrame::StyledPanel);
    FcxHeader->setAlignment(Qt::AlignCenter);
    FcxHeader->setMinimumHeight(20);
    layout->addWidget(FcxHeader);

    FcxGridView->setObjectName(QStringLiteral("cxGridView"));
    FcxGridView->setModel(FModelo);
    KVWindows::SetDefaultGridLayout(FcxGridView);
    FcxGridView->setSortingEnabled(false);
    FcxGridView->horizontalHeader()->setSectionsMovable(false);
    FcxGridView->verticalHeader()->setVisible(false);
    FcxGridView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FcxGridView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(FcxGridView, 1);

    auto* rodape = new QHBoxLayout;
    FchbPrimeiraLinhacabecalho->setObjectName(QStringLiteral("chbPrimeiraLinhacabecalho"));
    rodape->addWidget(FchbPrimeiraLinhacabecalho);
    rodape->addStretch(1);
    FlblLayoutIncorreto->setObjectName(QStringLiteral("lblLayoutIncorreto"));
    QFont negrito = FlblLayoutIncorreto->font();
    negrito.setBold(true);
    FlblLayoutIncorreto->setFont(negrito);
    FlblLayoutIncorreto->setStyleSheet(QStringLiteral("color: red;"));
    FlblLayoutIncorreto->hide();
    rodape->addWidget(FlblLayoutIncorreto);
    layout->addLayout(rodape);

    FcxHeader->setText(QString(kCabecalho).replace(QStringLiteral("%NUM%"), QString::number(FNumLinhaMostrar)));
    // The file is read again, not just redrawn, because the reader itself takes the header option.
    connect(FchbPrimeiraLinhacabecalho, &QCheckBox::toggled, this, [this](bool marcado) {
        FPrimeiraLinhaCabecalho = marcado;
        Carregar();
    });
}

void TKVFrmPreview::Carregar()
{
    {
        // Setting the box from the field would otherwise fire toggled, whose handler calls
        // Carregar again.
        const QSignalBlocker bloqueio(FchbPrimeiraLinhacabecalho);
        FchbPrimeiraLinhacabecalho->setChecked(FPrimeiraLinhaCabecalho);
    }
    FcxHeader->setText(QString(kCabecalho).replace(QStringLiteral("%NUM%"), QString::number(FNumLinhaMostrar)));
    FHasError = false;
    FPrimeiraLinhaCabecalho = FchbPrimeiraLinhacabecalho->isChecked();
    QList<QPair<int, QStringList>> linhas;
    // Only the delimited text is read here; the other kinds (a spreadsheet included) show no rows.
    if (FTipoArquivo == tpArqCSV)
        linhas = LerCSV();
    // The first title of the layout belongs to the record number, the others to the values.
    Montar(FLayout.split(QLatin1Char(';')), linhas);
    FCarregou = true;
    emit Carregado();
}

// Returns pairs of record number and values. A file that cannot be opened gives a message and an
// empty list, which Montar then treats as an error.
QList<QPair<int, QStringList>> TKVFrmPreview::LerCSV()
{
    // The imports' own reader: the rows shown are the records the import will read (encoding,
    // header, blank lines and quoted values alike).
    QList<QPair<int, QStringList>> linhas;
    TKVLeitorCSV leitor(FPrimeiraLinhaCabecalho, FDelimiter);
    try {
        if (!leitor.Abrir(FNomeArquivo)) {
            const QString titulo = leitor.Arquivo().OpenErrorCaption();
            KVWindows::MessageBox(leitor.ErroAbertura(), titulo.isEmpty() ? QStringLiteral("Atenção") : titulo,
                                  KVMB::MB_ICONWARNING);
            return linhas;
        }
        const int colunas = int(FLayout.split(QLatin1Char(';')).size());
        // Zero or a negative limit reads to the end of the file. Records replaced by their error
        // text count towards the limit too.
        while (FNumLinhaMostrar <= 0 || linhas.size() < FNumLinhaMostrar) {
            std::optional<TKVLinhaCSV> linha = leitor.Proxima();
            if (!linha)
                break;
            // A line over the reader's bound shows why, in place of its values.
            if (!linha->Critica.isEmpty()) {
                FHasError = true;
                linhas.append({linha->Numero, {linha->Critica}});
                continue;
            }
            // Only the record numbered 2 is checked. The layout counts the number column as well,
            // hence the + 1: with "Linha;Nome;Valor" colunas is 3, so two values pass and three (3
            // + 1 = 4) stop the reading. The rows read before it are still shown.
            if (FValidarQtdColunaDiferente && linha->Numero == 2 && linha->Valores.size() + 1 != colunas) {
                FHasError = true;
                break;
            }
            linhas.append({linha->Numero, std::move(linha->Valores)});
        }
    } catch (const EKVException& e) {
        // The rows read before the exception are kept and returned.
        KVWindows::MessageBox(e.message(), QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
    }
    return linhas;
}

void TKVFrmPreview::Montar(const QStringList& colunas, const QList<QPair<int, QStringList>>& linhas)
{
    FcxGridView->setUpdatesEnabled(false);
    FModelo->clear();
    QStringList cabecalhos = colunas;
    // This also covers file kinds other than CSV, for which no rows are read.
    if (linhas.isEmpty())
        FHasError = true;
    for (const auto& [numero, valores] : linhas) {
        // Titles are added until the widest record fits: with 3 titles, a record of 4 values needs
        // 5 columns and gets two error columns. A record with fewer values than titles raises no
        // error here.
        while (valores.size() + 1 > cabecalhos.size()) {
            cabecalhos << TextoErroColuna();
            FHasError = true;
        }
    }
    FModelo->setColumnCount(int(cabecalhos.size()));
    FModelo->setHorizontalHeaderLabels(cabecalhos);
    // Alignment to the right starts at the fourth column; the number and the first two values keep
    // the default.
    const bool alinharDireita = cabecalhos.size() > 3;
    for (const auto& [numero, valores] : linhas) {
        QList<QStandardItem*> itens;
        itens << new QStandardItem(QString::number(numero));
        for (const QString& valor : valores)
            itens << new QStandardItem(valor);
        for (int c = 0; c < itens.size(); ++c) {
            QStandardItem* item = itens.at(c);
            item->setEditable(false);
            if (alinharDireita && c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The index is in range because the loop above has widened cabecalhos to fit the
            // longest record.
            if (cabecalhos.at(c) == TextoErroColuna())
                item->setForeground(Qt::red);
        }
        // The model takes ownership of the items.
        FModelo->appendRow(itens);
    }
    for (int c = 0; c < cabecalhos.size(); ++c) {
        // Default widths are set first, so a column widened by an earlier load can shrink back
        // before the next loop widens it as needed.
        FcxGridView->setColumnWidth(c, c == 0 ? kLarguraLinha : kLarguraColuna);
        if (cabecalhos.at(c) == TextoErroColuna())
            FModelo->horizontalHeaderItem(c)->setForeground(Qt::red);
    }
    // A title or a value wider than its column's default widens it: none is shown cut.
    const QHeaderView* cabecalho = FcxGridView->horizontalHeader();
    // A column at 90 with a title needing 130 and contents needing 110 ends at 130. The cast is
    // needed because sizeHintForColumn is protected in QTableView but public in its base; the call
    // still reaches the table's version.
    for (int c = 0; c < cabecalhos.size(); ++c)
        FcxGridView->setColumnWidth(c, std::max({FcxGridView->columnWidth(c), cabecalho->sectionSizeHint(c),
                                                 static_cast<QAbstractItemView*>(FcxGridView)->sizeHintForColumn(c)}));
    FcxGridView->setUpdatesEnabled(true);
    FlblLayoutIncorreto->setVisible(FHasError);
}

// Returns to an unloaded state with a limit of 10 lines, so the next show loads again. The
// delimiter and the column count check keep their settings, and the header box follows its field
// only at the next Carregar.
void TKVFrmPreview::Clear()
{
    FModelo->clear();
    FTipoArquivo = tpArqDesconhecido;
    FLayout.clear();
    FNomeArquivo.clear();
    FNumLinhaMostrar = 10;
    FPrimeiraLinhaCabecalho = false;
    FApplyBestFit = false;
    FHasError = false;
    FCarregou = false;
    FlblLayoutIncorreto->hide();
}

void TKVFrmPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only an exact 0 becomes 10 here; a negative limit still means the whole file.
    if (FNumLinhaMostrar == 0)
        FNumLinhaMostrar = 10;
    if (!FCarregou)
        Carregar();
    // A load made before the show is used once: this show skips reading, and the next one reads
    // the file afresh unless Carregar has run in between.
    FCarregou = false;
    // Comes after loading, since it measures the rows in the grid and replaces the widths set by
    // Montar.
    if (FApplyBestFit)
        FcxGridView->resizeColumnsToContents();
}
