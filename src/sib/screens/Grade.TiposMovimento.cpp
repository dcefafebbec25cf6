#include "Grade.TiposMovimento.h"

#include "KV.MemTableModel.h"
#include "KV.ScreenImages.h"
#include "KV.Windows.h"
#include "ResumoMovimento.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The kinds' pictures by code: inclusion, rectification, contractual change, cancellation,
// reactivation.
const char* const kImagens[] = {"DOVRIN_MOVIMENTOINCLUSAO16", "DOVRIN_MOVIMENTORETIFICACAO16",
                                "DOVRIN_MOVIMENTOMCONTRATUAL16", "DOVRIN_MOVIMENTOCANCELAMENTO16",
                                "DOVRIN_MOVIMENTOREATIVACAO16"};

// Shared by the constructor and Preencher, so that both build the same columns. The names must
// match those given to Campo and to the model's columns; cells are reached by name, not by
// position.
void criarCampos(TKVMemTable& tabela)
{
    tabela.AddField(QStringLiteral("id_tipo_movimento"), QMetaType(QMetaType::Int), 0);
    tabela.AddField(QStringLiteral("descricao"), QMetaType(QMetaType::QString), 25);
    tabela.AddField(QStringLiteral("quantidade"), QMetaType(QMetaType::Int), 0);
    tabela.AddField(QStringLiteral("Marcado"), QMetaType(QMetaType::Bool), 0);
}
} // namespace

TGradeTiposMovimento::TGradeTiposMovimento(QWidget* parent)
    : QWidget(parent), FModelo(new TKVMemTableModel(&FTabela, this)),
      FchkTodos(new QCheckBox(QStringLiteral("Marcar (Todos)"), this)), FGrade(new QTableView(this))
{
    setObjectName(QStringLiteral("GradeTiposMovimento"));
    criarCampos(FTabela);

    TKVColunaMemTable marcado{QStringLiteral("Marcado"), QString()};
    marcado.Largura = 24;
    FModelo->AdicionarColuna(marcado);
    TKVColunaMemTable imagem{QStringLiteral("id_tipo_movimento"), QString()};
    // Codes start at 1 and the array at 0: code 4 takes kImagens[3], the cancellation picture. A
    // sixth kind needs both a picture and a higher limit here.
    for (int codigo = 1; codigo <= 5; ++codigo)
        imagem.Icones.insert(QString::number(codigo), KVScreenIcon(QString::fromLatin1(kImagens[codigo - 1]), 16));
    imagem.Largura = 24;
    FModelo->AdicionarColuna(imagem);
    TKVColunaMemTable descricao{QStringLiteral("descricao"), QStringLiteral("Descrição")};
    descricao.Largura = 190;
    FModelo->AdicionarColuna(descricao);
    TKVColunaMemTable quantidade{QStringLiteral("quantidade"), QStringLiteral("Quantidade")};
    quantidade.Formato = QStringLiteral("###,###,###0");
    quantidade.Largura = 100;
    FModelo->AdicionarColuna(quantidade);
    FModelo->SetColunaMarcacao(QStringLiteral("Marcado"));

    FGrade->setObjectName(QStringLiteral("cxGridTipos"));
    FGrade->setModel(FModelo);
    KVWindows::SetListGridLayout(FGrade);
    FGrade->verticalHeader()->setVisible(false);
    for (int c = 0; c < FModelo->columnCount(); ++c)
        FGrade->setColumnWidth(c, FModelo->Colunas().at(c).Largura);

    FchkTodos->setObjectName(QStringLiteral("chkTodos"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(FchkTodos);
    layout->addWidget(FGrade, 1);

    // toggled also fires when code changes the box, not only on a click, which is why
    // AtualizarTodos blocks it.
    connect(FchkTodos, &QCheckBox::toggled, this, [this](bool marcado) { MarcarTodos(marcado); });
    connect(FModelo, &TKVMemTableModel::MarcacaoAlterada, this, [this] {
        AtualizarTodos();
        emit MarcacaoAlterada();
    });
}

int TGradeTiposMovimento::Campo(const char* nome) const { return FTabela.IndexOf(QString::fromLatin1(nome)); }

void TGradeTiposMovimento::Carregar(const TParTrabalho& par) { Preencher(TResumoMovimento(par).Listar()); }

void TGradeTiposMovimento::Preencher(const QList<TResumoTipoMovimento>& tipos)
{
    // Clear takes the columns too.
    FTabela.Clear();
    criarCampos(FTabela);
    for (const TResumoTipoMovimento& t : tipos) {
        const int linha = FTabela.Append();
        FTabela.SetValue(linha, Campo("id_tipo_movimento"), t.Id);
        FTabela.SetValue(linha, Campo("descricao"), t.Descricao);
        FTabela.SetValue(linha, Campo("quantidade"), t.Quantidade);
        FTabela.SetValue(linha, Campo("Marcado"), t.Quantidade > 0);
    }
    // The rows were written behind the model's back, so it reloads before its row count and
    // indexes are used below.
    FModelo->Recarregar();
    AtualizarTodos();
    if (FModelo->rowCount() > 0)
        FGrade->setCurrentIndex(FModelo->index(0, 0));
    // The ticks were set straight in the table, so listeners are told here that the choice
    // changed.
    emit MarcacaoAlterada();
}

void TGradeTiposMovimento::AtualizarTodos()
{
    // Without the blocker, unticking one row would clear the box, fire toggled(false) and have
    // MarcarTodos untick the remaining rows.
    const QSignalBlocker semEco(FchkTodos);
    // The row test keeps an empty grid unticked; 0 ticked of 0 rows would otherwise count as all.
    FchkTodos->setChecked(FTabela.RowCount() > 0 && CodigosMarcados().size() == FTabela.RowCount());
}

QList<int> TGradeTiposMovimento::CodigosMarcados() const
{
    QList<int> codigos;
    for (int linha = 0; linha < FTabela.RowCount(); ++linha)
        if (FTabela.Value(linha, Campo("Marcado")).toBool())
            codigos << FTabela.Value(linha, Campo("id_tipo_movimento")).toInt();
    return codigos;
}

qint64 TGradeTiposMovimento::QuantidadeMarcada() const
{
    // Added up in 64 bits, so the sum may pass the range of the int column.
    qint64 soma = 0;
    for (int linha = 0; linha < FTabela.RowCount(); ++linha)
        if (FTabela.Value(linha, Campo("Marcado")).toBool())
            soma += FTabela.Value(linha, Campo("quantidade")).toLongLong();
    return soma;
}

qint64 TGradeTiposMovimento::Total() const
{
    qint64 soma = 0;
    for (int linha = 0; linha < FTabela.RowCount(); ++linha)
        soma += FTabela.Value(linha, Campo("quantidade")).toLongLong();
    return soma;
}

void TGradeTiposMovimento::MarcarTodos(bool marcado)
{
    for (int linha = 0; linha < FModelo->rowCount(); ++linha)
        FModelo->SetMarcado(linha, marcado);
    // Sent after the loop, so a listener reading the sums here finds each row already set.
    emit MarcacaoAlterada();
}
