#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Ends the program in order when the system asks it to stop (SIGTERM, or SIGINT from the
// terminal), as the user's "Sair" does: the open dialogs and boxes are closed first, then the
// program's own ending runs (the main window closes, and with it the database). The signal
// only wakes the event loop; everything else runs there, never inside the signal handler.
class TKVEncerramento : public QObject
{
    Q_OBJECT
public:
    // encerrar: the program's ending (close the main window, quit). One object per program:
    // it takes over SIGTERM and SIGINT while it lives.
    explicit TKVEncerramento(std::function<void()> encerrar, QObject* parent = nullptr);
    ~TKVEncerramento() override;

    bool Encerrando() const { return FEncerrando; }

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
};
