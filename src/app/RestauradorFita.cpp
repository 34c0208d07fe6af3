// O caminho de fita do TRestaurador: ler os volumes da fita, escolher volume,
// arquivos e destino, conferir a senha e restaurar arquivo a arquivo.
#include <optional>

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
#include "tape/format/KAPTapeReader.h"

namespace {

bool SemPosicionamento(TTipoDoItem tipo) {
    return tipo == TIPO_EXCHANGE_BRICK_LEVEL || tipo == TIPO_ORACLE_RMAN;
}

WideString TextoDeConclusao(TTipoDoItem tipo) {
    if (tipo == TIPO_ORACLE || tipo == TIPO_LOTUS_NOTES || tipo == TIPO_ORACLE_RMAN) {
        return W("Restauração encerrada.");
    }
    return W("Restauração realizada com êxito.");
}

bool DesenharLinhas() {
    return configuracao.Existe() && configuracao->pDesenharLinhasNasTabelas;
}

}  // namespace

bool TRestaurador::RestoreTapeBackup(TTipoDoItem tipoBackup, bool servidorRede,
                                     const WideString& nomeServidor, bool backupBD,
                                     const WideString& nomeDrive, uint16_t _slotCorrente,
                                     int32_t driveNumber, uint32_t tamanhoBlocoFita,
                                     bool permitirSelecionarArquivos, TModoUsoFita modoUsoFita,
                                     const std::vector<WideString>* arquivosARest) {
    pResumo = TResumoRestauracao();
    bool resultado = false;
    std::unique_ptr<TKAPTapeReader> leitor;
    try {
        {
            auto espera = porta.AbreJanelaEspera(W("Lendo a fita..."));
            leitor = std::make_unique<TKAPTapeReader>(nomeDrive, _slotCorrente, driveNumber,
                                                      tamanhoBlocoFita, espera.get());
        }
        if (leitor->BVHeaderCount() == 0) {
            pResumo.semVolumes = true;
            porta.ExibeMensagem(W("Não há nenhum volume de backup na fita."), kTituloAplicacao,
                                estilo::kAviso);
        } else {
            std::vector<TVolumeParaLista> volumes;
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
                std::optional<size_t> proxima = linha;
                const bool varios = dialogo.BVProximoSelecionado(proxima) != 0;
                WideString localMultiVolumePathDestino;
                while (bvSelecionado != 0) {
                    bool pedirBoot = false;
                    resultado =
                        RestoreBV(tipoBackup, ocorreuTimeout, servidorRede, nomeServidor, backupBD,
                                  *leitor, bvSelecionado, restaurarTodos, pedirBoot,
                                  localMultiVolumePathDestino, nullptr, false, varios);
                    if (resultado) {
                        ++pResumo.volumesRestaurados;
                    }
                    if (leitor->BVHeaderEntry(bvSelecionado).pStatus == _BVParticionado) {
                        mostrarDeNovo = false;
                    }
                    bvSelecionado = static_cast<size_t>(dialogo.BVProximoSelecionado(linha));
                }
                if (ocorreuTimeout) {
                    mostrarDeNovo = false;  // ninguém está diante da máquina
                }
            }
        }
        slotCorrente = leitor->pSlotCorrente;
    } catch (const EBVException&) {
        pResumo.formatoInvalido = true;  // termina sem mensagem
    } catch (const EVerificacaoBackupFita&) {
        throw;
    } catch (const EKAPTape& e) {
        pResumo.erroDeFita = true;
        pResumo.codigoErroFita = e.pError;
        pResumo.blocoInvalido = dynamic_cast<const EKAPInvalidTapeBlockSize*>(&e) != nullptr;
        porta.ExibeErro(e.Message());
    } catch (const EUserCancel&) {
        pResumo.cancelado = true;
    }
    return resultado;
}

bool TRestaurador::RestoreBV(TTipoDoItem tipoBackup, bool& ocorreuTimeout, bool servidorRede,
                             const WideString& nomeServidor, bool backupBD,
                             TKAPTapeReader& kapTapeReader, size_t bvSelecionado,
                             bool restaurarTodos, bool& pedirBoot,
                             WideString& localMultiVolumePathDestino,
                             const std::vector<WideString>* arquivosARest, bool todosOsArquivos,
                             bool restaurarTodosVolumes) {
    bool sucesso = false;
    TBVHeader& header = kapTapeReader.BVHeaderEntry(bvSelecionado);
    bool leuArquivosVolume = false;
    if (header.pStatus == _BVParticionado) {
        kapTapeReader.ReadPartitionedBVDirEntry(bvSelecionado, leuArquivosVolume);
    }
    if (!leuArquivosVolume && kapTapeReader.BVDirEntry(bvSelecionado).EntryCount() == 0) {
        kapTapeReader.ReadBVDirEntries(bvSelecionado);
    }
    TBVDirReader& dir = kapTapeReader.BVDirEntry(bvSelecionado);
    const TTipoDoItem tipo = restaurarTodosVolumes ? TIPO_GENERICO : dir.pTipoBackup;
    bool simParaTodos = RestauraSemPerguntarNasFalhas(tipo);
    pInicioRestauracao = AgoraDataHora();
    WideString destino;
    bool restaurarPastas = true, restaurarACL = false;
    int64_t tamanhoSelecionado = 0;
    restauracao.restaurandoACL = dir.pCopiarACLs;

    auto perguntaDestino = [&]() {
        const auto r = EscolheDestino(porta, dir.PathCompleto(), !dir.pCopiarACLs);
        if (r) {
            destino = r->destino;
            restaurarPastas = r->restaurarPastas;
            restaurarACL = r->restaurarACL;
            kapTapeReader.pFazerBackupACL = restaurarACL;
        }
        return r.has_value();
    };

    TListaDeArquivosARestaurar lista;
    if (restaurarTodos) {
        bool ok = true;
        if (restaurarTodosVolumes) {
            destino = localMultiVolumePathDestino;
            if (destino.empty()) {
                ok = perguntaDestino();
                if (ok) {
                    localMultiVolumePathDestino = destino;
                }
            }
        } else {
            ok = perguntaDestino();
        }
        if (ok) {
            lista = dir.ListFiles(tamanhoSelecionado);
        } else {
            pResumo.cancelado = true;
        }
    } else {
        const TListaDeEntradas entradas = EntradasDaFita(dir.pEntries);
        const auto selecao =
            EscolheArquivos(porta, entradas, TOrigemDasEntradas::Fita, dir.pPodeConterDuplicados,
                            header.pTitle, dir.FileCount(), dir.FileSize());
        if (!selecao) {
            pResumo.cancelado = true;
            return false;
        }
        if (!perguntaDestino()) {
            pResumo.cancelado = true;
            return false;
        }
        lista = ArquivosDaFitaEscolhidos(*selecao, entradas, dir.pEntries);
        tamanhoSelecionado = selecao->tamanho;
        restaurarTodos = selecao->restaurarTodos;
        if (tipo == TIPO_LOTUS_NOTES && configuracao.Existe()) {
            destino = RetiraMascaraFinal(configuracao->pTempDir, false) + u"~KAP\\";
            ApagaPasta(destino, {});
            restaurarTodos = true;
        }
    }
    if (lista.empty()) {
        return false;
    }

    CurrentTapeNumber = kapTapeReader.pCurrentTapeNumber.load();
    OrdenaArquivosARestaurar(lista);

    if (header.pTemSenha) {
        if (!porta.PedeSenhaVolume(TModeloSenha(header.pSenha))) {
            pResumo.cancelado = true;
            return false;
        }
    }

    fazendoRestauracao = true;
    CreateProgressForm(WideString(), tamanhoSelecionado, static_cast<int64_t>(lista.size()), true);
    TJanelaProgresso& janela = *porta.JanelaProgresso();
    auto limpeza = [&] {
        kapTapeReader.EndRestoring();
        FechaProgresso();
        fazendoRestauracao = false;
        lista.clear();
    };
    try {
        janela.SetMensagem(W("Posicionando a fita..."));
        janela.SetArquivo(WideString());
        janela.ContinuaProcessando();
        if (!SemPosicionamento(tipo)) {
            kapTapeReader.BeginRestoring(bvSelecionado);
        }
        horaInicial = AgoraDataHora();
        bool usuarioCancelou = false, parar = false;
        for (const auto& item : lista) {
            if (usuarioCancelou) {
                break;
            }
            const WideString arquivoSendoRestaurado =
                destino + (restaurarPastas ? item->pFileName : NomeDoArquivo(item->pFileName));
            janela.SetStatus(WideString());
            janela.SetMensagem(arquivoSendoRestaurado);
            janela.SetTamanhoParcial(restauracao.bytesRestaurados);
            usuarioCancelou = !janela.ContinuaProcessando();
            if (usuarioCancelou) {
                pResumo.cancelado = true;
                break;
            }
            int64_t tamanho = 0;
            const bool continua = RestoreFileTape(
                kapTapeReader, item->pFileName, destino, arquivoSendoRestaurado, restaurarTodos,
                restaurarPastas, tamanho, simParaTodos, usuarioCancelou, restaurarACL);
            restauracao.bytesRestaurados += tamanho;
            restauracao.arquivosRestaurados += 1;
            janela.SetQuantArquivosParcial(restauracao.arquivosRestaurados);
            janela.ContinuaProcessando();
            if (!continua) {
                parar = true;
                break;
            }
        }
        horaFinal = AgoraDataHora();
        if (!usuarioCancelou && !parar) {
            sucesso = true;
            if (restaurarTodos) {
                janela.SetMensagem(W("Criando pastas vazias..."));
            }
            janela.SetTamanhoParcial(restauracao.bytesRestaurados);
            janela.ContinuaProcessando();
            if (tipo != TIPO_EXCHANGE_BRICK_LEVEL && tipo != TIPO_ESTADO_DO_SISTEMA_VSS &&
                restaurarPastas) {
                if (restaurarTodos) {
                    try {
                        kapTapeReader.RestoreDirectories(destino, simParaTodos);
                    } catch (const EFileNameTooLong&) {
                        sucesso = false;
                    } catch (const EUserCancel&) {
                        pResumo.cancelado = true;
                        sucesso = false;
                    } catch (const EFile& e) {
                        porta.ExibeErro(W("Não foi possível criar \"") + e.Message() + u"\".");
                        sucesso = false;
                    } catch (const WideException& e) {
                        porta.ExibeErro(e.Message());
                        sucesso = false;
                    }
                } else {
                    try {
                        kapTapeReader.RestoreDirectoriesAtribs(destino);
                    } catch (const EUserCancel&) {
                        pResumo.cancelado = true;
                        sucesso = false;
                    } catch (const WideException& e) {
                        porta.ExibeErro(e.Message());
                        sucesso = false;
                    }
                }
                if (!sucesso) {
                    pResumo.parouNaFalha = !pResumo.cancelado;
                }
            }
        }
    } catch (...) {
        limpeza();
        throw;
    }
    limpeza();
    if (sucesso && !pVerificandoBackup && !restaurarTodosVolumes) {
        ocorreuTimeout = AvisoFinal(TextoDeConclusao(tipo), LeTimerLigado(),
                                    static_cast<double>(LeTempoEmMinutos()) / 1440.0);
    }
    return sucesso;
}

bool TRestaurador::RestoreFileTape(TKAPTapeReader& kapTapeReader, const WideString& nomeArquivo,
                                   const WideString& pathDestino,
                                   const WideString& arquivoSendoRestaurado, bool restaurarTodos,
                                   bool restaurarPastas, int64_t& tamanhoArquivo,
                                   bool& simParaTodos, bool& usuarioCancelou, bool restaurarACLs) {
    try {
        tamanhoArquivo = kapTapeReader.RestoreFile(nomeArquivo, pathDestino, restaurarTodos,
                                                   restaurarPastas, restaurarACLs);
        ++pResumo.restaurados;
        return true;
    } catch (const EFind& e) {
        return PerguntaContinuar(arquivoSendoRestaurado, e.Message(), simParaTodos);
    } catch (const EFileCreate&) {
        return PerguntaContinuar(arquivoSendoRestaurado, W("não foi possível criar arquivo."),
                                 simParaTodos);
    } catch (const EFileWrite&) {
        return PerguntaContinuar(arquivoSendoRestaurado, W("não foi possível escrever no arquivo."),
                                 simParaTodos);
    } catch (const EDCLCRC&) {
        return PerguntaContinuar(arquivoSendoRestaurado,
                                 W("problemas no CRC. O arquivo não foi restaurado corretamente."),
                                 simParaTodos);
    } catch (const EUserCancel&) {
        usuarioCancelou = true;
        pResumo.cancelado = true;
        return true;
    } catch (const EDiskFull&) {
        return PerguntaContinuar(arquivoSendoRestaurado, W("unidade de destino cheia."),
                                 simParaTodos);
    } catch (const EFileNameTooLong&) {
        return PerguntaContinuar(arquivoSendoRestaurado,
                                 W("restauração de arquivo com nome muito extenso."), simParaTodos);
    } catch (const EFile&) {
        return PerguntaContinuar(arquivoSendoRestaurado, W("não foi possível restaurar arquivo."),
                                 simParaTodos);
    } catch (const WideException&) {
        return PerguntaContinuar(arquivoSendoRestaurado, W("não foi possível restaurar arquivo."),
                                 simParaTodos);
    }
}
