// O caminho de fita do TRestaurador: ler os volumes da fita, escolher volume,
// arquivos e destino, conferir a senha e restaurar arquivo a arquivo.
#include <optional>

#include "app/Restaurador.h"
#include "app/RestauradorSelecao.h"
#include "config/Configuracao.h"
#include "dialogs/AdaptadorFita.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "dialogs/Relogio.h"
#include "foundation/Aritmetica.h"
#include "foundation/ArquivosUtil.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "interacao/Perguntas.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Confinamento.h"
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
    return configuracao.Existe() && configuracao->DesenharLinhasNasTabelas();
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
                                                      tamanhoBlocoFita, porta, espera.get());
        }
        if (leitor->BVHeaderCount() == 0) {
            pResumo.Registra(TDesfecho::BackupInvalido);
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
    } catch (const EBVException&) {
        pResumo.formatoInvalido = true;  // termina sem mensagem
        pResumo.Registra(TDesfecho::BackupInvalido);
    } catch (const EVerificacaoBackupFita&) {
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
    bool sucesso = false;
    kapTapeReader.DefineSaidas(*pSaidas);
    kapTapeReader.DefineAoFalharPasta(AnotaPasta());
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
            kapTapeReader.SetFazerBackupACL(restaurarACL);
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
            pResumo.Registra(TDesfecho::Cancelado);
        }
    } else {
        const TListaDeEntradas entradas = EntradasDaFita(dir.pEntries);
        const auto selecao =
            EscolheArquivos(porta, entradas, TOrigemDasEntradas::Fita, dir.pPodeConterDuplicados,
                            header.pTitle, dir.FileCount(), dir.FileSize());
        if (!selecao) {
            pResumo.Registra(TDesfecho::Cancelado);
            return false;
        }
        if (!perguntaDestino()) {
            pResumo.Registra(TDesfecho::Cancelado);
            return false;
        }
        lista = ArquivosDaFitaEscolhidos(*selecao, entradas, dir.pEntries);
        tamanhoSelecionado = selecao->tamanho;
        restaurarTodos = selecao->restaurarTodos;
        if (tipo == TIPO_LOTUS_NOTES && configuracao.Existe()) {
            destino = RetiraMascaraFinal(configuracao->TempDir(), false) + u"~KAP\\";
            if (GravaNoDestino()) {
                ApagaPasta(destino, {});
            }
            restaurarTodos = true;
        }
    }
    // Até o fim, a fase das pastas inclusive: nada abaixo do destino passa por um
    // link. Sem nada gravado no destino (o teste), não há o que confinar.
    std::optional<plataforma::ConfinamentoDoDestino> confinamento;
    if (GravaNoDestino()) {
        confinamento.emplace(destino);
    }
    // Um volume só de pastas ainda as cria (restaurando tudo).
    if (lista.empty() && !restaurarTodos) {
        return false;
    }

    CurrentTapeNumber = static_cast<uint16_t>(kapTapeReader.NumeroDaFitaCorrente());
    OrdenaArquivosARestaurar(lista);

    if (header.pTemSenha) {
        if (!porta.PedeSenhaVolume(TModeloSenha(header.pSenha))) {
            pResumo.Registra(TDesfecho::Cancelado);
            return false;
        }
    }

    CreateProgressForm(WideString(), tamanhoSelecionado, static_cast<int64_t>(lista.size()), true);
    TJanelaProgresso& janela = *porta.JanelaProgresso();
    auto limpeza = [&] {
        kapTapeReader.EndRestoring();
        FechaProgresso();
        lista.clear();
    };
    try {
        janela.SetMensagem(W("Posicionando a fita..."));
        janela.SetArquivo(WideString());
        janela.ContinuaProcessando();
        if (!SemPosicionamento(tipo)) {
            kapTapeReader.BeginRestoring(bvSelecionado);
        }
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
                pResumo.Registra(TDesfecho::Cancelado);
                break;
            }
            int64_t tamanho = 0;
            const bool continua = RestoreFileTape(
                kapTapeReader, item->pFileName, destino, arquivoSendoRestaurado, restaurarTodos,
                restaurarPastas, tamanho, simParaTodos, usuarioCancelou, restaurarACL);
            restauracao.bytesRestaurados = SomaLimitada(restauracao.bytesRestaurados, tamanho);
            restauracao.arquivosRestaurados += 1;
            janela.SetQuantArquivosParcial(restauracao.arquivosRestaurados);
            janela.ContinuaProcessando();
            if (!continua) {
                parar = true;
                break;
            }
        }
        if (!usuarioCancelou && !parar) {
            sucesso = true;
            if (restaurarTodos) {
                janela.SetMensagem(W("Criando pastas vazias..."));
            }
            janela.SetTamanhoParcial(restauracao.bytesRestaurados);
            janela.ContinuaProcessando();
            if (tipo != TIPO_EXCHANGE_BRICK_LEVEL && tipo != TIPO_ESTADO_DO_SISTEMA_VSS &&
                restaurarPastas && GravaNoDestino()) {
                sucesso = RestauraPastas(destino, [&] {
                    if (restaurarTodos) {
                        return kapTapeReader.RestoreDirectories(destino, simParaTodos);
                    }
                    kapTapeReader.RestoreDirectoriesAtribs(destino);
                    return int64_t{0};
                });
            }
        }
    } catch (...) {
        limpeza();
        throw;
    }
    limpeza();
    if (sucesso && !restaurarTodosVolumes) {
        ocorreuTimeout =
            AvisoFinal(TextoDoAvisoFinal(pResumo, TextoDeConclusao(tipo)), LeTimerLigado(),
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
        RegistraPerdas(arquivoSendoRestaurado, kapTapeReader.PerdasDoUltimoArquivo());
        return true;
    } catch (const EUserCancel&) {
        // O laço para pelo indicador, não pela pergunta.
        usuarioCancelou = true;
        pResumo.Registra(TDesfecho::Cancelado);
        return true;
    } catch (const WideException&) {
        return TrataFalhaDeArquivo(arquivoSendoRestaurado, kapTapeReader.NomeDrive(), pathDestino,
                                   simParaTodos);
    }
}
