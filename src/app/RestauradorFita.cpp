// O caminho de fita do TRestaurador: ler os volumes da fita, escolher volume,
// arquivos e destino, conferir a senha e posicionar a fita; arquivo a arquivo, o
// laço de restauração (LacoDeRestauracao.cpp) sobre a fonte da fita.
#include <functional>
#include <optional>

#include "app/FonteDeBackupFita.h"
#include "app/Restaurador.h"
#include "app/RestauradorSelecao.h"
#include "config/Configuracao.h"
#include "dialogs/AdaptadorFita.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "dialogs/Relogio.h"
#include "foundation/ArquivosUtil.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "interacao/Perguntas.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Confinamento.h"
#include "tape/format/KAPTapeReader.h"

namespace {

// For these two types RestoreBV skips BeginRestoring, though its cleanup still calls EndRestoring.
bool SemPosicionamento(TTipoDoItem tipo) {
    return tipo == TIPO_EXCHANGE_BRICK_LEVEL || tipo == TIPO_ORACLE_RMAN;
}

WideString TextoDeConclusao(TTipoDoItem tipo) {
    // For these types the text says only that the restore ended, without claiming success.
    if (tipo == TIPO_ORACLE || tipo == TIPO_LOTUS_NOTES || tipo == TIPO_ORACLE_RMAN) {
        return W("Restauração encerrada.");
    }
    return W("Restauração realizada com êxito.");
}

bool DesenharLinhas() {
    // Without a loaded configuration the answer is false; the test on the left must stay first, as
    // it guards the access on the right.
    return configuracao.Existe() && configuracao->DesenharLinhasNasTabelas();
}

// O diretório do volume, lido da fita na primeira vez.
TBVDirReader& LeDiretorioDoVolume(TKAPTapeReader& leitor, size_t bv) {
    bool leuArquivosVolume = false;
    if (leitor.BVHeaderEntry(bv).pStatus == _BVParticionado) {
        leitor.ReadPartitionedBVDirEntry(bv, leuArquivosVolume);
    }
    // A count of zero stands for "not read yet", so a second visit to the same volume reuses the
    // entries in memory. The flag prevents a second read when the partitioned read already brought
    // the files.
    if (!leuArquivosVolume && leitor.BVDirEntry(bv).EntryCount() == 0) {
        leitor.ReadBVDirEntries(bv);
    }
    return leitor.BVDirEntry(bv);
}

// O que restaurar de um volume e para onde: o que o usuário escolheu.
struct TEscolhaDoVolume {
    TInteracao& porta;
    TKAPTapeReader& leitor;
    TBVDirReader& dir;
    // O diálogo de destino, ou o destino já dado (TRestaurador::Destino).
    std::function<std::optional<TResultadoDestino>(bool pathCompleto, bool esconderACL)>
        escolheDestino;
    // Filled in steps: RestoreBV sets restaurarTodos, PerguntaDestino copies the dialog's answers,
    // and Arquivos may then replace some of them.
    TDestinoDaRestauracao destino;
    TListaDeArquivosARestaurar lista;
    int64_t tamanho = 0;

    // O diálogo de destino; false: cancelado.
    bool PerguntaDestino() {
        // A volume saved without ACLs asks the dialog to hide the ACL option.
        const auto r = escolheDestino(dir.PathCompleto(), !dir.pCopiarACLs);
        if (r) {
            destino.destino = r->destino;
            destino.restaurarPastas = r->restaurarPastas;
            destino.restaurarACL = r->restaurarACL;
            // The reader keeps its own ACL setting, so it must be told of the choice before any
            // file is restored. On a cancel neither the reader nor destino changes.
            leitor.SetFazerBackupACL(destino.restaurarACL);
        }
        return r.has_value();
    }

    // Restaurando tudo: o destino (o mesmo para todos os volumes de uma vez) e a
    // lista inteira; false: cancelado (a lista fica vazia).
    bool DestinoDeTudo(bool restaurarTodosVolumes, WideString& destinoDosVolumes) {
        bool ok = true;
        // With several volumes, the first finds destinoDosVolumes empty, asks, and stores for
        // example C:\Dados\; the second finds it filled and uses it without a dialog. The caller
        // owns that string, which is how it lasts from one volume to the next.
        if (restaurarTodosVolumes) {
            destino.destino = destinoDosVolumes;
            if (destino.destino.empty()) {
                ok = PerguntaDestino();
                if (ok) {
                    destinoDosVolumes = destino.destino;
                }
            }
        } else {
            ok = PerguntaDestino();
        }
        if (ok) {
            lista = dir.ListFiles(tamanho);
        }
        return ok;
    }

    // Os arquivos escolhidos no diálogo de seleção e o destino; false: cancelado.
    bool Arquivos(const WideString& titulo, TTipoDoItem tipo, bool gravaNoDestino) {
        // The dialog works on this converted list, and its answer is later mapped back to
        // dir.pEntries with the same list, so the entries must not change in between.
        const TListaDeEntradas entradas = EntradasDaFita(dir.pEntries);
        const auto selecao =
            EscolheArquivos(porta, entradas, TOrigemDasEntradas::Fita, dir.pPodeConterDuplicados,
                            titulo, dir.FileCount(), dir.FileSize());
        // The destination is asked only after files were chosen. Cancelling either dialog leaves
        // lista empty.
        if (!selecao || !PerguntaDestino()) {
            return false;
        }
        lista = ArquivosDaFitaEscolhidos(*selecao, entradas, dir.pEntries);
        tamanho = selecao->tamanho;
        // Replaces the value RestoreBV had set, so marking everything in the dialog counts as
        // restoring all.
        destino.restaurarTodos = selecao->restaurarTodos;
        if (tipo == TIPO_LOTUS_NOTES && configuracao.Existe()) {
            // For this type the files go to a work folder under the temporary directory, whatever
            // destination was chosen in the dialog.
            destino.destino = RetiraMascaraFinal(configuracao->TempDir(), false) + u"~KAP\\";
            // The work folder is erased first so that files from an earlier run do not mix with
            // the new ones. A run that writes nothing must not delete anything either.
            if (gravaNoDestino) {
                ApagaPasta(destino.destino, {});
            }
            // Besides marking the whole volume as wanted, this lets RestoreBV go on when the list
            // is empty.
            destino.restaurarTodos = true;
        }
        return true;
    }
};

}  // namespace

bool TRestaurador::RestoreTapeBackup(TTipoDoItem tipoBackup, bool servidorRede,
                                     const WideString& nomeServidor, bool backupBD,
                                     const WideString& nomeDrive, uint16_t _slotCorrente,
                                     int32_t driveNumber, uint32_t tamanhoBlocoFita,
                                     bool permitirSelecionarArquivos, TModoUsoFita modoUsoFita,
                                     const std::vector<WideString>* arquivosARest) {
    // Starts a new summary, which then adds up all volumes restored in this call.
    pResumo = TResumoRestauracao();
    bool resultado = false;
    std::unique_ptr<TKAPTapeReader> leitor;
    try {
        {
            // The window lives only inside this block, so it is gone before the volume list
            // appears. The raw pointer given to the reader is therefore valid only during its
            // construction.
            auto espera = porta.AbreJanelaEspera(W("Lendo a fita..."));
            leitor = std::make_unique<TKAPTapeReader>(nomeDrive, _slotCorrente, driveNumber,
                                                      tamanhoBlocoFita, porta, espera.get());
        }
        if (leitor->BVHeaderCount() == 0) {
            pResumo.Registra(TDesfecho::BackupInvalido);
            porta.ExibeMensagem(W("Não há nenhum volume de backup na fita."), kTituloAplicacao,
                                estilo::kAviso);
        } else {
            std::vector<TVolumeParaLista> volumes;
            // Volumes are numbered from 1, which leaves 0 free to mean "no more volumes" in the
            // selection loop below.
            for (size_t i = 1; i <= leitor->BVHeaderCount(); ++i) {
                volumes.push_back(VolumeDoCabecalho(leitor->BVHeaderEntry(i)));
            }
            TModeloListaDeVolumes dialogo(volumes, DesenharLinhas(), backupBD,
                                          texto::DeAnsi(leitor->Tape().TapeLabelLido()),
                                          permitirSelecionarArquivos);
            bool mostrarDeNovo = true, ocorreuTimeout = false;
            while (mostrarDeNovo) {
                if (!porta.SelecionaVolumes(dialogo)) {
                    break;
                }
                size_t bvSelecionado = static_cast<size_t>(dialogo.BVSelecionado());
                const bool restaurarTodos = dialogo.RestaurarTodos();
                std::optional<size_t> linha = dialogo.LinhaSelecionada();
                // Looks ahead on a copy, because the loop below still needs linha at its starting
                // row. With volumes 2 and 5 selected, the look ahead finds 5 and varios is true;
                // the loop then restores 2, moves linha on to 5, and stops at 0.
                std::optional<size_t> proxima = linha;
                const bool varios = dialogo.BVProximoSelecionado(proxima) != 0;
                // Created anew for each pass through the volume list, so a destination is shared
                // by the volumes of one selection but not by the next selection.
                WideString localMultiVolumePathDestino;
                while (bvSelecionado != 0) {
                    bool pedirBoot = false;
                    resultado =
                        RestoreBV(tipoBackup, ocorreuTimeout, servidorRede, nomeServidor, backupBD,
                                  *leitor, bvSelecionado, restaurarTodos, pedirBoot,
                                  localMultiVolumePathDestino, nullptr, false, varios);
                    // After a partitioned volume the list is not shown again, but the volumes
                    // still selected in this pass are restored first.
                    if (leitor->BVHeaderEntry(bvSelecionado).pStatus == _BVParticionado) {
                        mostrarDeNovo = false;
                    }
                    bvSelecionado = static_cast<size_t>(dialogo.BVProximoSelecionado(linha));
                }
                // RestoreBV sets this only from its final notice, which it does not show when
                // several volumes are selected; in that case the list comes back.
                if (ocorreuTimeout) {
                    mostrarDeNovo = false;  // ninguém está diante da máquina
                }
            }
        }
    } catch (const EBVException&) {
        pResumo.formatoInvalido = true;  // termina sem mensagem
        pResumo.Registra(TDesfecho::BackupInvalido);
    } catch (const EVerificacaoBackupFita&) {
        // Left to the caller, so this exit skips both the copy of naoSobrescritos and the outcome
        // lines in the log.
        throw;
    } catch (const EKAPTape& e) {
        // Drive que não existe (2), sem fita (1112) ou tamanho de bloco errado: a
        // origem não está disponível como foi pedida; os demais, fita com defeito.
        const bool origem = dynamic_cast<const EKAPInvalidTapeBlockSize*>(&e) != nullptr ||
                            e.pError == 2 || e.pError == 1112;
        pResumo.Registra(origem ? TDesfecho::OrigemIndisponivel : TDesfecho::BackupInvalido);
        porta.ExibeErro(e.Message());
    } catch (const EUserCancel&) {
        pResumo.Registra(TDesfecho::Cancelado);
    }
    // The reader is still null when its construction threw. Otherwise the one reader served all
    // volumes, so its list is taken once, at the end.
    if (leitor) {
        pResumo.naoSobrescritos = leitor->NaoSobrescritos();
    }
    RegistraDesfechoNoLog();
    return resultado;
}

bool TRestaurador::RestoreBV(TTipoDoItem tipoBackup, bool& ocorreuTimeout, bool servidorRede,
                             const WideString& nomeServidor, bool backupBD,
                             TKAPTapeReader& kapTapeReader, size_t bvSelecionado,
                             bool restaurarTodos, bool& pedirBoot,
                             WideString& localMultiVolumePathDestino,
                             const std::vector<WideString>* arquivosARest, bool todosOsArquivos,
                             bool restaurarTodosVolumes) {
    kapTapeReader.DefineSaidas(*pSaidas);
    kapTapeReader.DefineAoFalharPasta(AnotaPasta());
    TBVHeader& header = kapTapeReader.BVHeaderEntry(bvSelecionado);
    TBVDirReader& dir = LeDiretorioDoVolume(kapTapeReader, bvSelecionado);
    // When several volumes are restored together the generic type applies to each, so the rules by
    // type below, such as skipping the positioning, have no effect.
    const TTipoDoItem tipo = restaurarTodosVolumes ? TIPO_GENERICO : dir.pTipoBackup;
    // Starts again for each volume: a "yes to all" given in one does not carry over to the next.
    bool simParaTodos = RestauraSemPerguntarNasFalhas(tipo);
    restauracao.restaurandoACL = dir.pCopiarACLs;

    // The lambda gives this helper struct access to Destino, which is private to the class.
    TEscolhaDoVolume escolha{porta, kapTapeReader, dir, [this](bool completo, bool esconder) {
                                 return Destino(completo, esconder);
                             }};
    // Must be set before the choice is made, since Arquivos may overwrite it with the dialog's
    // answer.
    escolha.destino.restaurarTodos = restaurarTodos;
    const bool escolheu =
        restaurarTodos ? escolha.DestinoDeTudo(restaurarTodosVolumes, localMultiVolumePathDestino)
                       : escolha.Arquivos(header.pTitle, tipo, GravaNoDestino());
    if (!escolheu) {
        // Cancelar o destino encerra este volume: nem a fase das pastas roda, que sem
        // destino iria para os locais originais.
        pResumo.Registra(TDesfecho::Cancelado);
        return false;
    }
    const TDestinoDaRestauracao& destino = escolha.destino;
    TListaDeArquivosARestaurar& lista = escolha.lista;
    // Até o fim, a fase das pastas inclusive: nada abaixo do destino passa por um
    // link. Sem nada gravado no destino (o teste), não há o que confinar.
    std::optional<plataforma::ConfinamentoDoDestino> confinamento;
    if (GravaNoDestino()) {
        confinamento.emplace(destino.destino);
    }
    // Um volume só de pastas ainda as cria (restaurando tudo).
    if (lista.empty() && !destino.restaurarTodos) {
        // Nothing was chosen, so the volume ends without registering a cancel.
        return false;
    }

    CurrentTapeNumber = static_cast<uint16_t>(kapTapeReader.NumeroDaFitaCorrente());
    // Done before the source is built on this list.
    OrdenaArquivosARestaurar(lista);

    // Asked before the progress window opens and the tape moves, so a refusal can return at once
    // with nothing to undo. Each volume with a password asks for its own.
    if (header.pTemSenha && !porta.PedeSenhaVolume(TModeloSenha(header.pSenha))) {
        pResumo.Registra(TDesfecho::Cancelado);
        return false;
    }

    TFonteDeBackupFita fonte(kapTapeReader, lista, dir.pEntries, tipo);
    CreateProgressForm(WideString(), escolha.tamanho, static_cast<int64_t>(lista.size()), true);
    // CreateProgressForm has just made sure that a window exists, which allows the dereference.
    // The reference must not be used after limpeza, which closes the window.
    TJanelaProgresso& janela = *porta.JanelaProgresso();
    // Called by hand on both ways out. On an exception it runs before the rethrow, so the tape
    // operation is ended and the progress window closed by the time RestoreTapeBackup shows the
    // error.
    auto limpeza = [&] {
        kapTapeReader.EndRestoring();
        FechaProgresso();
        lista.clear();
    };
    bool sucesso = false;
    try {
        janela.SetMensagem(W("Posicionando a fita..."));
        janela.SetArquivo(WideString());
        janela.ContinuaProcessando();
        if (!SemPosicionamento(tipo)) {
            kapTapeReader.BeginRestoring(bvSelecionado);
        }
        // A cancel in the window and a stop after a failure both give false here; the difference
        // remains only in the summary.
        sucesso = RestauraEntradas(fonte, destino, simParaTodos) == TFimDoLaco::Completo;
    } catch (...) {
        limpeza();
        throw;
    }
    limpeza();
    // The notice appears only for a single volume that ran to the end. Files that failed while the
    // user went on do not prevent it, as the loop still counts as complete.
    if (sucesso && !restaurarTodosVolumes) {
        ocorreuTimeout = AvisoFinal(TextoFinal(TextoDeConclusao(tipo)), LeTimerLigado(),
                                    static_cast<double>(LeTempoEmMinutos()) / 1440.0);
    }
    return sucesso;
}
