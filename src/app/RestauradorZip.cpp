// O caminho ZIP do TRestaurador: abrir, escolher, restaurar entrada a entrada,
// criar as pastas e avisar.
#include <optional>

#include "app/Restaurador.h"
#include "app/RestauradorSelecao.h"
#include "dialogs/AdaptadorZip.h"
#include "dialogs/Relogio.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "zip/ZipFile.h"

namespace {

WideString EntreAspas(const WideString& s) {
    return u"\"" + s + u"\"";
}

WideString TextoNaoExiste(const WideString& nome) {
    return u"O arquivo " + EntreAspas(nome) + W(" não existe.");
}

// O que resulta de extrair uma entrada.
struct TVeredito {
    int64_t tamanho = 0;
    bool continua = true;
    bool incompleto = false;
};

constexpr double kDezMinutos = 10.0 / 1440.0;

}  // namespace

std::unique_ptr<TZIPFile> TRestaurador::CriaZipFile(const WideString& nomeArquivoZIP, bool backupBD,
                                                    TTipoDoItem tipoBackup) {
    std::unique_ptr<TZIPFile> zip;
    try {
        zip = std::make_unique<TZIPFile>(nomeArquivoZIP, porta);
    } catch (const EFileExists&) {
        pResumo.abertura = TResumoRestauracao::Abertura::NaoExiste;
        porta.ExibeErro(TextoNaoExiste(nomeArquivoZIP));
        throw;
    } catch (const EFileOpen&) {
        pResumo.abertura = TResumoRestauracao::Abertura::NaoAbre;
        porta.ExibeErro(W("Não foi possível abrir ") + EntreAspas(nomeArquivoZIP) + u".");
        throw;
    } catch (...) {
        pResumo.abertura = TResumoRestauracao::Abertura::Outra;
        throw;
    }
    try {
        zip->BeginExtracting();
    } catch (const EUserCancel&) {
        pResumo.abertura = TResumoRestauracao::Abertura::Cancelada;
        throw;
    } catch (const EFileExists&) {
        pResumo.abertura = TResumoRestauracao::Abertura::NaoExiste;
        porta.ExibeErro(TextoNaoExiste(nomeArquivoZIP));
        throw;
    } catch (const EDCL& e) {
        // EDCLExplode e EDCLEOD (os outros EDCL não saem da leitura do diretório).
        pResumo.abertura = TResumoRestauracao::Abertura::NaoEhDoProduto;
        porta.ExibeErro(u"O arquivo " + EntreAspas(nomeArquivoZIP) +
                        W(" não foi gerado pelo K.A.P Backup, ou está corrompido."));
        throw;
    } catch (const EFileRead&) {
        pResumo.abertura = TResumoRestauracao::Abertura::NaoEhDoProduto;
        porta.ExibeErro(u"O arquivo " + EntreAspas(nomeArquivoZIP) +
                        W(" não foi gerado pelo K.A.P Backup, ou está corrompido."));
        throw;
    } catch (...) {
        pResumo.abertura = TResumoRestauracao::Abertura::Outra;
        throw;
    }
    return zip;
}

bool TRestaurador::RestauraBackup(TTipoDoItem tipoBackup, bool servidorRede,
                                  const WideString& nomeServidor, const WideString& arquivoZIP,
                                  bool backupBD, const std::vector<WideString>* arquivosARest,
                                  int64_t tamSelInteligente) {
    restauracao.restaurandoACL = false;
    bool simParaTodos = false, sucesso = false, incompleto = false, continuar = true;
    pInicioRestauracao = AgoraDataHora();
    pResumo = TResumoRestauracao();

    std::unique_ptr<TZIPFile> zip;
    try {
        zip = CriaZipFile(arquivoZIP, false, tipoBackup);
    } catch (...) {
        return false;  // a mensagem já foi mostrada
    }
    restauracao.restaurandoACL = zip->BackupACL();
    restauracao.naoUsarBackupWrite = !restauracao.restaurandoACL;

    WideString arquivoSendoRestaurado;
    // Limpeza: janela fechada, arquivo pela metade apagado, aviso final.
    auto limpeza = [&] {
        FechaProgresso();
        fazendoRestauracao = false;
        zip.reset();
        if (sucesso && !pVerificandoBackup) {
            AvisoFinal(W("Restauração realizada com êxito."), true, kDezMinutos);
        } else if (incompleto) {
            ApagaArquivoIncompleto(arquivoSendoRestaurado);
        }
    };

    try {
        // Escolha das entradas.
        int64_t filesCount = 0, filesSize = 0;
        const TListaZIPEntry& lista = zip->ZIPDirectory(filesCount, filesSize, _OnlyFiles);
        const TListaDeEntradas entradas = EntradasDoZip(lista);
        std::optional<TSelecaoDeArquivos> selecao;
        try {
            selecao =
                EscolheArquivos(porta, entradas, TOrigemDasEntradas::Zip,
                                zip->pPodeConterDuplicados, arquivoZIP, filesCount, filesSize);
        } catch (const EUserCancel&) {
            pResumo.cancelado = true;
            limpeza();
            return false;
        }
        if (!selecao) {
            pResumo.cancelado = true;
            zip->EndExtracting();
            limpeza();
            return false;
        }
        const auto escolhidas = EntradasZipEscolhidas(*selecao, entradas, lista);
        const int64_t tamanhoSelecionado = selecao->tamanho;
        const bool restaurarTodos = selecao->restaurarTodos;

        // Destino.
        const auto destinoEscolhido = EscolheDestino(porta, zip->pPathCompleto, !zip->BackupACL());
        if (!destinoEscolhido) {
            pResumo.cancelado = true;
            limpeza();
            return false;
        }
        const WideString destino = destinoEscolhido->destino;
        const bool restaurarPastas = destinoEscolhido->restaurarPastas;
        restauracao.restaurandoACL = destinoEscolhido->restaurarACL;

        // Senha.
        if (zip->pTemSenha && zip->pSenha.empty()) {
            zip->pSenha = RetornaSenha();
        }

        horaInicial = AgoraDataHora();
        fazendoRestauracao = true;
        CreateProgressForm(WideString(), tamanhoSelecionado,
                           static_cast<int64_t>(escolhidas.size()), false);
        TJanelaProgresso& janela = *porta.JanelaProgresso();

        for (const auto& [nome, entrada] : escolhidas) {
            if (!continuar) {
                break;
            }
            arquivoSendoRestaurado = destino + (restaurarPastas ? nome : NomeDoArquivo(nome));
            janela.SetStatus(WideString());
            janela.SetMensagem(arquivoZIP);
            janela.SetArquivo(arquivoSendoRestaurado);
            janela.SetTamanhoParcial(restauracao.bytesRestaurados);
            continuar = janela.ContinuaProcessando();
            incompleto = false;
            if (!continuar) {
                pResumo.cancelado = true;
                break;
            }

            // Um arquivo que já existia só é apagado pelo motor, que sabe se o tocou.
            const bool existia = ArquivoExiste(arquivoSendoRestaurado);
            TVeredito v;
            restauracao.cancelamentoPedido = false;
            auto pergunta = [&](const WideString& detalhe, bool apagar) {
                v.incompleto = apagar && !existia;
                v.continua = PerguntaContinuar(arquivoSendoRestaurado, detalhe, simParaTodos);
            };
            try {
                v.tamanho = zip->ExtractFile(nome, destino, restaurarPastas,
                                             entrada ? entrada->pCentralDir : nullptr);
                v.incompleto = restauracao.cancelamentoPedido && !existia;
                ++pResumo.restaurados;
            } catch (const EFileCreate&) {
                pergunta(W("não foi possível criar arquivo."), true);
            } catch (const EDCLCRC&) {
                pergunta(W("problemas no CRC. O arquivo não foi restaurado corretamente."), false);
            } catch (const EDCLPassword& e) {
                ++pResumo.falhasDeSenha;
                pergunta(e.Message(), true);
            } catch (const EDCLSize& e) {
                pergunta(e.Message(), true);
            } catch (const EDCLExplode&) {
                // O nome do arquivo ZIP (não só a sua extensão).
                pergunta(u"o arquivo " + arquivoZIP +
                             W(" não foi gerado pelo K.A.P Backup ou está corrompido."),
                         true);
            } catch (const EDiskFull&) {
                pergunta(W("unidade de destino cheia."), true);
            } catch (const EFileExists&) {
                porta.ExibeErro(u"A pasta " + EntreAspas(destino) +
                                W(" não existe e não pode ser criada"));
                ++pResumo.falhas;
                pResumo.parouNaFalha = true;
                v.continua = false;
            } catch (const EFileNameTooLong&) {
                pergunta(W("restauração de arquivo com nome muito extenso."), false);
            } catch (const EFile&) {
                pergunta(W("não foi possível restaurar arquivo."), true);
            } catch (const EUserCancelSobrescricaoDeArquivo&) {
                pResumo.cancelado = true;
                v.continua = false;
            } catch (const EUserCancel&) {
                pResumo.cancelado = true;
                v.incompleto = !existia;
                v.continua = false;
            } catch (const EPathError& e) {
                // Nome que sairia do destino: nada foi gravado, nada a apagar.
                pergunta(e.Message(), false);
            } catch (const WideException&) {
                pergunta(W("não foi possível restaurar arquivo."), true);
            }
            incompleto = v.incompleto;
            restauracao.bytesRestaurados += v.tamanho;
            restauracao.arquivosRestaurados += 1;
            janela.SetQuantArquivosParcial(restauracao.arquivosRestaurados);
            janela.ContinuaProcessando();
            if (!v.continua) {
                continuar = false;
                horaFinal = AgoraDataHora();
                limpeza();
                return false;
            }
            if (incompleto) {
                ApagaArquivoIncompleto(arquivoSendoRestaurado);
                incompleto = false;
            }
        }

        if (continuar) {
            if (restaurarTodos) {
                janela.SetMensagem(W("Criando pastas vazias..."));
                janela.SetArquivo(WideString());
            }
            janela.SetTamanhoParcial(restauracao.bytesRestaurados);
            janela.ContinuaProcessando();
            if (restaurarPastas) {
                try {
                    if (restaurarTodos) {
                        zip->ExtractDirectories(destino, simParaTodos);
                    } else {
                        zip->RestoreDirectoriesAtribs(destino);
                    }
                } catch (const EFileNameTooLong&) {
                    pResumo.parouNaFalha = true;
                    horaFinal = AgoraDataHora();
                    limpeza();
                    return false;
                } catch (const EUserCancel&) {
                    pResumo.cancelado = true;
                    horaFinal = AgoraDataHora();
                    limpeza();
                    return false;
                } catch (const EFile& e) {
                    pResumo.parouNaFalha = true;
                    porta.ExibeErro(W("Não foi possível criar ") + EntreAspas(e.Message()) + u".");
                    horaFinal = AgoraDataHora();
                    limpeza();
                    return false;
                } catch (const WideException& e) {
                    pResumo.parouNaFalha = true;
                    porta.ExibeErro(e.Message());
                    horaFinal = AgoraDataHora();
                    limpeza();
                    return false;
                }
            }
        }
        horaFinal = AgoraDataHora();
        sucesso = continuar;
        zip->EndExtracting();
    } catch (...) {
        limpeza();
        throw;
    }
    limpeza();
    return sucesso;
}
