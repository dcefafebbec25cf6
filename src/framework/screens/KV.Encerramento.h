#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Ends the program in order when the system asks it to stop (SIGTERM at a logout or a
// shutdown, SIGHUP when its terminal goes, SIGINT from the terminal), as the user's "Sair"
// does: a process under way is cancelled and its end awaited, the open dialogs and boxes are
// closed, then the program's own ending runs (the main window closes, and with it the
// database). From the moment the ending starts no box waits for a click: each one asked for is
// answered as a box closed without a click is, and its text goes to the error log instead,
// since nobody is there to read it. The signal only wakes the event loop; everything else runs
// there, never inside the signal handler.
class TKVEncerramento : public QObject
{
    Q_OBJECT
public:
    // encerrar: the program's ending (close the main window, quit). One object per program:
    // it takes over SIGTERM, SIGHUP and SIGINT while it lives.
    explicit TKVEncerramento(std::function<void()> encerrar, QObject* parent = nullptr);
    ~TKVEncerramento() override;

    bool Encerrando() const { return FEncerrando; }

    // The answer a box asked for during the ending gets: that of a box closed without a click.
    static int RespostaSemClique(int flags);

public slots:
    // What a signal starts; also callable directly. Runs the ending once.
    void Encerrar();

signals:
    // Emitted right before the program's ending runs.
    void encerrando();

private:
    void Prosseguir();
    void SinalRecebido();

    std::function<void()> FEncerrar;
    QSocketNotifier* FNotifier = nullptr;
    bool FEncerrando = false;
    bool FConcluido = false;
    int FTentativas = 0;
    int FEsperas = 0;
};
