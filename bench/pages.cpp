// The beneficiary list page as a clerk meets it: a new database, 1,000,000 beneficiaries imported
// from a CSV file through the import the wizard runs, then the page opened as the main window
// opens it, a moment after the database (whose opening began the lists' attachments). Timed, each
// until the page shows its rows (the page reads off the window's thread: the events are handled
// until the read's end is shown): first rows, last page, first page, next page, locate by name,
// locate by CCO, a name filter that matches many rows, one that matches a middle share and one
// that matches few (and, apart, when each count arrives, and when a located row's page number
// arrives). The same steps along the index on the regulator's copy list, which holds the same
// million rows.
//
// pages: ours is the slowest step along the index; the baseline is what one page costs at least:
// one bare SELECT FIRST 1000 of the same columns in the same order walking the name index, plus
// one index range count of the operator's rows. pagesteps: each list's slowest step against its
// own bare SELECT FIRST 1000 alone, each list read once before its steps (a warm cache on both
// sides), and the list farther from its page is told. The filters, which no index serves, are set against
// one scan of the register with their condition (each filter applied three times, a scan before
// each, and the medians compared).
//
// The imported database is kept between runs (its set-up takes minutes): --refazer makes it
// again. --perfil prints every statement the page ran, with its time and the engine's plan.
#include "BenchSupport.h"

#include "Beneficiario.List.View.h"
#include "Frm.LocalizaBeneficiario.h"
#include "ImportaBeneficiario.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.PaginaKeyset.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.Application.h"
#include "LW.AberturaBanco.h"
#include "beneficiario.dao.h"
#include "beneficiario.filtro.dto.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QProcess>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

const int kRows = int(kvbench::sized(1000000, 5000));
constexpr int kRepeticoesFiltro = 3;
// Changes whenever the set-up does, so that an old database is made again.
const char* const kVersaoPreparo = "import-5";
const QString kOperadora = QStringLiteral("005711");
const char* const kColunas = "id_operadora, id_beneficiario, cco, cpf, nome, nome_mae_beneficiario, data_nascimento, "
                             "cns, situacao, data_adesao, data_cancelamento, data_reativacao, BeneficiarioID";

// The pair the import and the page work on.
const TParTrabalho kPar{QStringLiteral("005711"), QStringLiteral("202401")};

// The import the wizard runs for "importar com erros" with the header ticked. Its interface is
// used only here.
bool Importar(const QString& csv, int& importados, QString& mensagem)
{
    TImportaBeneficiario importa(kPar);
    importa.FPrimeiraLinhaCabecalho = true;
    importa.FImportarComErro = true;
    const bool ok = importa.Execute(csv);
    importados = importa.QtdImportados();
    mensagem = importa.MensagemErro();
    return ok;
}

// Names as an operator's management system exports them: Brazilian first names and surnames,
// accented, most in upper case and some in mixed case, homonyms included.
const char* const kPrenomes[] = {
    "Maria", "José", "Ana", "João", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro", "Lucas", "Luiz", "Marcos",
    "Luís", "Gabriel", "Rafael", "Daniel", "Marcelo", "Bruno", "Eduardo", "Felipe", "Raimundo", "Rodrigo", "Manoel",
    "Mateus", "André", "Fernando", "Fábio", "Leonardo", "Gustavo", "Guilherme", "Márcio", "Sérgio", "Júlio", "César",
    "Célia", "Conceição", "Francisca", "Antônia", "Adriana", "Juliana", "Márcia", "Fernanda", "Patrícia", "Aline",
    "Sandra", "Camila", "Amanda", "Bruna", "Jéssica", "Letícia", "Júlia", "Luciana", "Vanessa", "Mariana", "Gabriela",
    "Valéria", "Débora", "Cláudia", "Sônia", "Vitória", "Lúcia", "Beatriz", "Ângela", "Érica", "Ítalo", "Otávio",
    "Úrsula", "Inês", "Simão", "Estêvão"};
const char* const kSobrenomes[] = {
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira", "Lima", "Gomes", "Costa",
    "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes", "Soares", "Fernandes", "Vieira", "Barbosa", "Rocha", "Dias",
    "Nascimento", "Andrade", "Moreira", "Nunes", "Marques", "Machado", "Mendes", "Freitas", "Cardoso", "Ramos",
    "Gonçalves", "Santana", "Teixeira", "Araújo", "Conceição", "Simões", "Magalhães", "Gusmão", "Brandão", "Falcão",
    "Assunção", "Sá", "Castelo Branco", "Azevedo", "Guimarães", "Monteiro", "Peixoto", "Camargo"};
const char* const kLigacoes[] = {"da", "de", "dos", "do", "das"};

template <class T, size_t N>
constexpr size_t Tamanho(const T (&)[N])
{
    return N;
}

struct TSorteio
{
    quint64 estado;
    quint64 operator()(quint64 n)
    {
        estado = estado * 6364136223846793005ULL + 1442695040888963407ULL;
        return (estado >> 33) % n;
    }
};

QString Nome(TSorteio& s)
{
    QString nome = QString::fromUtf8(kPrenomes[s(Tamanho(kPrenomes))]);
    if (s(10) < 3)
        nome += QLatin1Char(' ') + QString::fromUtf8(kPrenomes[s(Tamanho(kPrenomes))]);
    if (s(10) < 4)
        nome += QLatin1Char(' ') + QString::fromUtf8(kLigacoes[s(Tamanho(kLigacoes))]);
    nome += QLatin1Char(' ') + QString::fromUtf8(kSobrenomes[s(Tamanho(kSobrenomes))]);
    nome += QLatin1Char(' ') + QString::fromUtf8(kSobrenomes[s(Tamanho(kSobrenomes))]);
    if (s(10) < 3)
        nome += QLatin1Char(' ') + QString::fromUtf8(kSobrenomes[s(Tamanho(kSobrenomes))]);
    const quint64 caixa = s(100);
    if (caixa < 60)
        return nome.toUpper();
    if (caixa < 95)
        return nome;
    return nome.toLower();
}

bool GerarCsv(const QString& path)
{
    QFile f(path + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // With the byte-order mark of a spreadsheet's "CSV UTF-8": the reader takes a file without
    // one for Windows-1252.
    QByteArray buffer = "\xEF\xBB\xBF";
    buffer += "cco;cpf;dnv;pis;cns;nome;sexo;nascimento;mae;endereco;numero;complemento;bairro;municipio;residencia;"
              "cep;tipo_endereco;reside_exterior;codigo;relacao;titular;adesao;reativacao;cancelamento;motivo;rps;"
              "rps_origem;scpa;cobertura;itens;cnpj;cei;caepf;situacao\n";
    TSorteio s{20240101};
    for (long i = 1; i <= kRows; ++i) {
        const bool cancelado = i % 10 == 0;
        const QByteArray cco = QByteArray::number((i * 104729LL) % 1000000007LL).rightJustified(12, '0');
        buffer += cco + ';' + QByteArray::fromStdString(kvbench::Cpf(i)) + ";;;" + "7"
                  + QByteArray::number(i).rightJustified(14, '0') + ';' + Nome(s).toUtf8() + ';'
                  + (i % 2 ? "1" : "2") + ';'
                  + QByteArray::number(1 + i % 28).rightJustified(2, '0') + '/'
                  + QByteArray::number(1 + i % 12).rightJustified(2, '0') + '/' + QByteArray::number(1940 + i % 80)
                  + ';' + Nome(s).toUtf8() + ";Rua das Flores;" + QByteArray::number(1 + i % 999)
                  + ";;Centro;355030;355030;01001000;1;0;B" + QByteArray::number(i) + ";1;;01/01/2020;;"
                  + (cancelado ? "01/06/2023;41" : ";") + ";123456789;;;0;0;;;;1\n";
        if (buffer.size() > (1 << 20)) {
            f.write(buffer);
            buffer.clear();
        }
    }
    f.write(buffer);
    f.close();
    QFile::remove(path);
    return f.rename(path);
}

// Set-up in a process of its own, so that its memory is not the page's.
bool TemMarca(const QString& csv)
{
    QFile f(csv);
    return f.open(QIODevice::ReadOnly) && f.read(3) == "\xEF\xBB\xBF";
}

int Preparar(const QString& path, const QString& csv)
{
    if (!TemMarca(csv)) {
        const double t = kvbench::timeIt([&] {
            if (!GerarCsv(csv))
                std::exit(1);
        });
        std::printf("generated %d lines in %.1fs\n", kRows, t);
    }
    QFile::remove(path);
    if (!KVDBTemplate::CreateDatabaseFile(path))
        return 1;
    kvbench::connectDefault(path);
    auto dm = std::make_unique<Tdmdb>();
    dmdb = dm.get();
    dm->DatabaseUpdate();
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Disconnect();
    // Set-up, not the measure: the import writes without waiting for the disk.
    QProcess::execute(QStringLiteral("/usr/bin/gfix"),
                      {QStringLiteral("-write"), QStringLiteral("async"), path, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    conn->Connect();
    int importados = 0;
    QString mensagem;
    bool ok = false;
    const double t = kvbench::timeIt([&] { ok = Importar(csv, importados, mensagem); });
    std::printf("imported %d beneficiaries in %.1fs%s%s\n", importados, t, ok ? "" : ": ", mensagem.toUtf8().constData());
    // The regulator's copy holds the same register, as a conference file of this operator would.
    const double tc = kvbench::timeIt([&] {
        QSqlQuery q(conn->Database());
        const bool copiou = q.exec(QStringLiteral(
            "insert into Beneficiario_ANS (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, CCO, CPF, NOME, "
            "NOME_MAE_BENEFICIARIO, DATA_NASCIMENTO, CNS, SITUACAO, DATA_ADESAO, DATA_CANCELAMENTO, DATA_REATIVACAO) "
            "select BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, CCO, CPF, NOME, NOME_MAE_BENEFICIARIO, DATA_NASCIMENTO, "
            "CNS, SITUACAO, DATA_ADESAO, DATA_CANCELAMENTO, DATA_REATIVACAO from Beneficiario"));
        if (!copiou) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
        KVData::AtualizarEstatisticas(QStringLiteral("Beneficiario_ANS"));
    });
    std::printf("copied them into the regulator's copy in %.1fs\n", tc);
    dmdb = nullptr;
    dm.reset();
    conn->Disconnect();
    return ok && importados == kRows ? 0 : 1;
}

QSqlQuery Exec(const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
    return q;
}

QVariant Valor(const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q = Exec(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The statements of the measured steps, printed with --perfil.
QMutex g_perfilMutex;
QStringList g_perfil;

void Perfil(const KVData::TMedidaConsulta& m)
{
    QString texto = m.Texto.simplified();
    if (texto.size() > 260)
        texto = texto.left(257) + QStringLiteral("...");
    const QMutexLocker trava(&g_perfilMutex);
    g_perfil << QStringLiteral("    %1s  %2\n           %3").arg(m.Segundos, 0, 'f', 3).arg(texto, m.Plano.simplified());
}

void ImprimirPerfil(const char* passo)
{
    const QMutexLocker trava(&g_perfilMutex);
    if (g_perfil.isEmpty())
        return;
    std::printf("  [%s]\n%s\n", passo, g_perfil.join(QLatin1Char('\n')).toUtf8().constData());
    g_perfil.clear();
}

// The page has its rows and its texts: events are handled until it says what it counted (the
// count may come from the background). The seconds until then.
double EsperarContagem(TBeneficiarioListView& page)
{
    QElapsedTimer t;
    t.start();
    const auto pendente = [&] {
        return page.Lendo() || page.lblPagina()->text().contains(QStringLiteral("…"))
               || page.lblContadores()->text().contains(QStringLiteral("…"));
    };
    while (pendente() && t.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return t.nsecsElapsed() / 1e9;
}

// Events are handled until the page's read of its rows is over: the rows are on screen.
void EsperarLinhas(TBeneficiarioListView& page)
{
    QElapsedTimer t;
    t.start();
    while (page.Pagina().Ocupada() && t.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("pages")));
    const QString path = dir.filePath(QStringLiteral("pages-import.fdb"));
    const QString csv = dir.filePath(QStringLiteral("beneficiarios.csv"));
    if (argc > 3 && QByteArray(argv[1]) == "--preparar")
        return Preparar(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const QStringList args = QCoreApplication::arguments();
    const bool perfil = args.contains(QStringLiteral("--perfil"));
    const QString pronto = path + QStringLiteral(".pronto");
    QFile marca(pronto);
    const bool atual = marca.open(QIODevice::ReadOnly) && marca.readAll().trimmed() == kVersaoPreparo;
    marca.close();
    if (args.contains(QStringLiteral("--refazer")) || !atual || !QFile::exists(path)) {
        QFile::remove(pronto);
        if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--preparar"), path, csv}) != 0)
            return 1;
        if (marca.open(QIODevice::WriteOnly))
            marca.write(kVersaoPreparo);
        marca.close();
    }

    kvbench::connectDefault(path);
    auto dm = std::make_unique<Tdmdb>();
    dmdb = dm.get();
    dm->DatabaseUpdate();   // as the main window does when it opens a database
    // And, as it does then, the lists' attachments are made in the background; the user looks
    // at the window a moment before opening a list.
    TLWAberturaBanco::AquecerListas();
    QElapsedTimer momento;
    momento.start();
    while (momento.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);

    // What the steps look for, found before the clock runs: a name 7/10 along the register (page
    // 700; typed in lower case, as far as its second word), the CCO of a row on page 350, and
    // the two filters.
    const QString ordem = QStringLiteral("order by id_operadora, nome, BeneficiarioID");
    const int linhaNome = kRows / 10 * 7 - kRows / 2000;
    const int linhaCCO = kRows / 100 * 35 - kRows / 2000;
    const QString nomeAlvo = Valor(QStringLiteral("select nome from Beneficiario where id_operadora = ? %1 rows %2 to %2")
                                       .arg(ordem)
                                       .arg(linhaNome),
                                   {kOperadora})
                                 .toString();
    const QString digitado = nomeAlvo.section(QLatin1Char(' '), 0, 1).toLower();
    const QString ccoAlvo = Valor(QStringLiteral("select cco from Beneficiario where id_operadora = ? %1 rows %2 to %2")
                                      .arg(ordem)
                                      .arg(linhaCCO),
                                  {kOperadora})
                                .toString();
    const QString filtroDenso = QStringLiteral("gusmão");
    // A first name: its rows gather where it begins the names, and are few elsewhere.
    const QString filtroMedio = QStringLiteral("ítalo");
    // A first name and a surname that stand together often among the register's first names in
    // order, and seldom after them: a sample of the first entries overrates it.
    const QString filtroInicio = QStringLiteral("adriana gusmão");
    const QString filtroRaro = nomeAlvo.toLower();

    // Both sides on a warm cache: the register is read once before anything is timed.
    Valor(QStringLiteral("select count(*) from Beneficiario where id_operadora = ?"), {kOperadora});
    long linhas = 0;
    long valores = 0;
    const double contagem = kvbench::timeIt([&] {
        linhas = Valor(QStringLiteral("select count(*) from Beneficiario where id_operadora = ?"), {kOperadora}).toLongLong();
    });
    QString planoBase;
    // A list's bare first page: its columns in its order, no count.
    const auto paginaNua = [&](const QString& tabela) {
        return kvbench::timeIt([&] {
            QSqlQuery q = Exec(QStringLiteral("select first 1000 %1 from %2 where id_operadora = ? %3")
                                   .arg(QLatin1String(kColunas), tabela, ordem),
                               {kOperadora});
            planoBase = KVData::PlanoDe(q);
            while (q.next())
                for (int c = 0; c < 13; ++c)
                    valores += q.value(c).isNull() ? 0 : 1;
        });
    };
    const double pagina = paginaNua(QStringLiteral("Beneficiario"));
    const double baseline = contagem + pagina;
    // One scan of the register with the page's own filter condition: what a contains filter may
    // cost at most. A scan's time varies from minute to minute on a shared machine: one is taken
    // right before every filter applied, and the medians are compared.
    std::vector<double> varreduras;
    const auto varrer = [&] {
        varreduras.push_back(kvbench::timeIt([&] {
            TBeneficiarioFiltroDTO f;
            f.Nome = filtroRaro;
            TBeneficiarioDAO(kPar, obOPS).GetTotalBeneficiarioFiltro(f);
        }));
    };
    varrer();
    std::printf("register %ld rows; baseline: range count %.3fs + first 1000 (%ld values) %.3fs [%s]; one filtered scan "
                "%.3fs\n",
                linhas, contagem, valores, pagina, planoBase.toUtf8().constData(), varreduras.front());
    if (perfil)
        KVData::SetMedidor(Perfil);

    struct TPasso
    {
        QString nome;
        double segundos;
        QString nota;
    };
    std::vector<TPasso> passos;
    std::unique_ptr<TBeneficiarioListView> page;
    // Each step until its rows are on screen.
    const auto passo = [&](const QString& nome, const std::function<void()>& acao) {
        const double t = kvbench::timeIt([&] {
            acao();
            EsperarLinhas(*page);
            QApplication::processEvents();
        });
        passos.push_back({nome, t, page->lblPagina()->text()});
        if (perfil)
            ImprimirPerfil(nome.toUtf8().constData());
    };
    // A locate through the dialog, until its answer: the found row's rows on screen. Then the
    // seconds until its page number arrived.
    const auto localizar = [&](const QString& nome, QRadioButton* (TfrmLocalizaBeneficiario::*opcao)() const,
                               const QString& texto) {
        bool achou = false;
        passo(nome, [&] {
            auto* dlg = new TfrmLocalizaBeneficiario(page->Grade(), page.get());
            (dlg->*opcao)()->setChecked(true);
            dlg->edtConteudo()->setText(texto);
            bool respondeu = false;
            dlg->Localizar([&](bool a) {
                achou = a;
                respondeu = true;
            });
            QElapsedTimer t;
            t.start();
            while (!respondeu && t.elapsed() < 120000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            dlg->deleteLater();
        });
        passos.back().nota = page->lblPagina()->text() + QStringLiteral(", \"") + texto
                             + (achou ? QStringLiteral("\" found") : QStringLiteral("\" NOT FOUND"));
        const double pagina = EsperarContagem(*page);
        passos.back().nota += QStringLiteral("; its page %1 %2s later").arg(page->lblPagina()->text()).arg(pagina, 0, 'f', 3);
        return achou;
    };
    // The steps along the index of one list.
    const auto percorrer = [&](TOrigemBeneficiario origem, const QString& prefixo, bool& achouNome, bool& achouCCO) {
        page = std::make_unique<TBeneficiarioListView>(kPar, origem);
        page->resize(1366, 700);
        page->show();
        QApplication::processEvents();
        passo(prefixo + QStringLiteral("first rows"), [&] { page->Carregar(); });
        const double contagemAbrir = EsperarContagem(*page) + passos.back().segundos;
        if (perfil)
            ImprimirPerfil("count of the opening");
        passos.back().nota = page->lblPagina()->text() + QStringLiteral(", ") + page->lblContadores()->text()
                             + QStringLiteral("; counts arrived at %1s").arg(contagemAbrir, 0, 'f', 3);
        passo(prefixo + QStringLiteral("last page"), [&] { page->UltimaPagina(); });
        passo(prefixo + QStringLiteral("first page"), [&] { page->PrimeiraPagina(); });
        passo(prefixo + QStringLiteral("next page"), [&] { page->ProximaPagina(); });
        achouNome = localizar(prefixo + QStringLiteral("locate name"), &TfrmLocalizaBeneficiario::rbNome, digitado);
        achouCCO = localizar(prefixo + QStringLiteral("locate CCO"), &TfrmLocalizaBeneficiario::rbCCO, ccoAlvo);
    };
    bool achouNome = false;
    bool achouCCO = false;
    percorrer(obOPS, QString(), achouNome, achouCCO);
    // A filter is applied three times, each once its counts arrived: the medians of the rows
    // and of the counts. The seconds until the counts arrived.
    const auto filtrar = [&](const char* nome, const QString& texto) {
        TBeneficiarioFiltroDTO filtro;
        filtro.Nome = texto;
        std::vector<double> linhas;
        std::vector<double> contagens;
        for (int i = 0; i < kRepeticoesFiltro; ++i) {
            varrer();   // listed in the step's statements under --perfil
            passo(QString::fromLatin1(nome), [&] { page->AplicarFiltro(filtro); });
            linhas.push_back(passos.back().segundos);
            contagens.push_back(EsperarContagem(*page) + linhas.back());
            if (perfil)
                ImprimirPerfil("count of the filter");
            if (i > 0)
                passos.pop_back();
        }
        passos.back().segundos = Mediana(linhas);
        passos.back().nota = QStringLiteral("\"") + texto + QStringLiteral("\": ") + page->lblContadores()->text();
        return Mediana(contagens);
    };
    const double contagemDenso = filtrar("filter many", filtroDenso);
    const double contagemMedio = filtrar("filter middle", filtroMedio);
    const double contagemInicio = filtrar("filter start", filtroInicio);
    const double contagemRaro = filtrar("filter few", filtroRaro);
    // Fifty moves more: the memory stays that of one page.
    page->AplicarFiltro(TBeneficiarioFiltroDTO());
    EsperarContagem(*page);
    for (int i = 0; i < 25; ++i) {
        page->ProximaPagina();
        EsperarLinhas(*page);
        page->PaginaAnterior();
        EsperarLinhas(*page);
    }
    QApplication::processEvents();
    // The regulator's copy of the same register, on a warm cache as the register was (the
    // filters' scans of the register pushed its pages out), against its own bare first page.
    Valor(QStringLiteral("select count(*) from Beneficiario_ans where id_operadora = ?"), {kOperadora});
    const double paginaCopia = paginaNua(QStringLiteral("Beneficiario_ans"));
    const size_t passosRegistro = passos.size();
    bool achouNomeANS = false;
    bool achouCCOANS = false;
    percorrer(obANS, QStringLiteral("copy "), achouNomeANS, achouCCOANS);
    if (perfil) {
        g_perfil.clear();
        KVData::SetMedidor({});
    }

    // The steps along the index against the baseline; a contains filter, which no index
    // serves, against one scan of the register.
    double nosso = 0;
    double nossoRegistro = 0;
    double nossoCopia = 0;
    double filtros = 0;
    for (size_t i = 0; i < passos.size(); ++i) {
        const TPasso& p = passos[i];
        std::printf("  %-17s %.3fs  (%s)\n", p.nome.toUtf8().constData(), p.segundos, p.nota.toUtf8().constData());
        if (p.nome.startsWith(QStringLiteral("filter")))
            filtros = std::max(filtros, p.segundos);
        else if (i < passosRegistro)
            nossoRegistro = std::max(nossoRegistro, p.segundos);
        else
            nossoCopia = std::max(nossoCopia, p.segundos);
    }
    nosso = std::max(nossoRegistro, nossoCopia);
    std::printf("  slowest step: register %.3fs against its bare first page %.3fs, copy %.3fs against %.3fs\n",
                nossoRegistro, pagina, nossoCopia, paginaCopia);
    std::printf("  counts arrived: filter many %.3fs, filter middle %.3fs, filter start %.3fs, filter few %.3fs\n",
                contagemDenso, contagemMedio, contagemInicio, contagemRaro);
    const double varredura = Mediana(varreduras);
    std::printf("  slowest filter %.3fs against one filtered scan %.3fs (median of %zu): ratio %.3f\n", filtros,
                varredura, varreduras.size(), varredura > 0 ? filtros / varredura : 0.0);
    // The list farther from its own bare page.
    const bool copiaPior = paginaCopia > 0 && pagina > 0 && nossoCopia / paginaCopia > nossoRegistro / pagina;
    kvbench::report(QStringLiteral("pagesteps"), copiaPior ? nossoCopia : nossoRegistro, copiaPior ? paginaCopia : pagina);
    page.reset();
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    kvbench::report(QStringLiteral("pages"), nosso, baseline);
    return achouNome && achouCCO && achouNomeANS && achouCCOANS ? 0 : 1;
}
