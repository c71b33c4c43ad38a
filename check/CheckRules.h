// The kinds of finding: each one's stable name, printed in brackets as compilers print
// [-Wname], its severity, and the French texts that describe it to the tools that show a rule
// apart from its findings (the rule descriptions of SARIF). The README's table lists them all.
#pragma once

#include "Findings.h"
#include "MapLoadError.h"

#include <string>
#include <vector>

// Made of pointers and an enum value, so the rules below can be constexpr and cost little to copy.
// The pointers must lead to text that lasts, as string literals do.
struct CheckRule {
    // The key of findCheckRule and the name that each finding carries: no two rules may share one,
    // and a change breaks lookups by the old name.
    const char* name;
    // Decides more than a label: CheckingObserver ranks kNote apart from the other severities, and
    // counts its findings by severity.
    MapFileFinding::Severity severity;
    const char* summary = "";     // a few words: what is found
    const char* description = ""; // what the editor makes of it, in a sentence or two
    const char* advice = "";      // how to mend the file
};

namespace rules {
using Severity = MapFileFinding::Severity;
// The reasons the editor refuses a file.
inline constexpr CheckRule kMissingFile{
    "fichier-absent", Severity::kError, "Fichier absent",
    "Le fichier n'existe pas, ou c'est un lien symbolique vers rien : l'éditeur ne peut pas "
    "l'ouvrir.",
    "Vérifiez le nom et le chemin du fichier, ou la cible du lien."};
inline constexpr CheckRule kPermission{
    "permission-refusee", Severity::kError, "Lecture refusée",
    "Le fichier ne peut pas être ouvert en lecture : ses droits, ou ceux d'un dossier de son "
    "chemin, l'interdisent.",
    "Donnez le droit de lire le fichier, et de traverser ses dossiers, à l'utilisateur qui le "
    "vérifie."};
inline constexpr CheckRule kNotRegularFile{
    "pas-un-fichier", Severity::kError, "Pas un fichier ordinaire",
    "Le nom désigne un dossier, un tube, un périphérique ou une socket : l'éditeur ne lit que "
    "des fichiers ordinaires, et la vérification n'attend jamais sur un tube.",
    "Donnez le chemin d'un fichier de carte. Pour lire un tube, donnez « - » et envoyez-le sur "
    "l'entrée standard."};
// 1 Gio is 1,073,741,824 bytes and the largest map has 4096 × 4096 = 16,777,216 cells, which
// leaves 64 bytes for each cell. Both limits are written out in these texts, so a change to either
// has to be made here too.
inline constexpr CheckRule kFileTooLarge{
    "fichier-trop-gros", Severity::kError, "Fichier trop gros",
    "Le fichier dépasse 1 Gio, la taille limite des cartes : il est refusé avant d'être lu.",
    "Vérifiez que c'est bien une carte : la plus grande, 4096 × 4096 cases, tient largement "
    "dans cette limite."};
inline constexpr CheckRule kEmptyFile{"fichier-vide", Severity::kError, "Fichier vide",
                                      "Le fichier ne contient aucun octet : l'éditeur le refuse.",
                                      "Enregistrez la carte à nouveau depuis l'éditeur, ou "
                                      "reprenez-la d'une copie."};
// A rule's texts are fixed, so they can only announce the line, the column and the reason; the
// message of the finding carries them.
inline constexpr CheckRule kNotXml{
    "xml-invalide", Severity::kError, "XML invalide",
    "TinyXML, le lecteur de l'éditeur, refuse le document ; le message donne la ligne, la "
    "colonne et la raison.",
    "Corrigez la syntaxe XML à l'endroit indiqué."};
// By these texts 100 nested elements pass and 101 do not. The four levels of the advice are <Map>,
// <Infos>, <Goals> and <Goal>, the path that CheckingObserver::goalRead follows.
inline constexpr CheckRule kTooDeep{
    "xml-hors-limites", Severity::kError, "XML hors limites",
    "Plus de 100 éléments imbriqués, ou plus de 10 000 attributs sur un élément : le fichier "
    "est refusé avant que TinyXML ne s'y épuise.",
    "Réduisez l'imbrication ou le nombre d'attributs : une carte de l'éditeur n'a que quatre "
    "niveaux d'éléments."};
// Nothing of the map can be judged in this case: CheckingObserver::mapElementRead takes a
// reference to an element that exists, and the steps after it use that element.
inline constexpr CheckRule kNoMapElement{
    "map-absent", Severity::kError, "Élément <Map> absent",
    "Le document n'a pas d'élément <Map> au premier niveau, ou TinyXML cesse de lire avant d'en "
    "trouver un (devant un texte hors de tout élément).",
    "Mettez la carte dans un élément <Map> à la racine du document."};
// 4096 is still accepted and 4097 is refused. This differs from kCutNumber, which is about numbers
// that change when stored on 16 bits: 4097 would fit there.
inline constexpr CheckRule kMapTooLarge{
    "carte-trop-grande", Severity::kError, "Carte trop grande",
    "Width ou Height, lu comme un nombre, dépasse 4096 cases : l'éditeur refuse la carte.",
    "Ramenez la largeur et la hauteur à 4096 cases au plus."};
// 0 is accepted, so a map can be without rows; the first row found in <Data> is then already one
// too many.
inline constexpr CheckRule kNegativeSize{
    "taille-negative", Severity::kError, "Taille négative",
    "Width ou Height est inférieur à 0 : l'éditeur refuse la carte.",
    "Donnez une largeur et une hauteur de 0 ou plus."};
// Concerns the run of the check and says nothing of the file's content, yet it is an error, since
// the file was not verified.
inline constexpr CheckRule kOutOfMemory{
    "memoire-insuffisante", Severity::kError, "Mémoire insuffisante",
    "La mémoire a manqué pendant la lecture du fichier : il n'a pas pu être vérifié.",
    "Relancez la vérification avec plus de mémoire disponible."};
// Also what loadFailureRule returns for a failure without a case of its own, so these texts have
// to stay general and leave the reason to the message.
inline constexpr CheckRule kSystemError{
    "erreur-systeme", Severity::kError, "Erreur du système",
    "Le système a refusé la lecture du fichier pour une autre raison, que le message donne.",
    "Voyez la raison donnée : disque, système de fichiers ou limites du processus."};
// The last save of the file did not end: its backup is there, or the file is incomplete.
inline constexpr CheckRule kInterruptedSave{
    "sauvegarde-interrompue", Severity::kError, "Sauvegarde interrompue",
    "La dernière sauvegarde du fichier ne s'est pas terminée : la copie de sécurité qu'elle a "
    "laissée est là (le message la nomme) et aucune sauvegarde ne la tient, ou le fichier est "
    "incomplet (son premier octet est nul).",
    "Reprenez la carte de sa copie de sécurité, ou enregistrez-la à nouveau depuis l'éditeur."};
// What the editor reads differently from what is written: the designer's intent is lost.
inline constexpr CheckRule kUnknownCode{
    "code-inconnu", Severity::kError, "Code de case inconnu",
    "Une case porte un code absent de la table des codes : l'éditeur la lit vide, et une "
    "sauvegarde l'efface.",
    "Remplacez-le par un code de la table (voir vortanel-map(1)), ou par des espaces pour une "
    "case vide."};
// Raised once for a row, at its first cell too many: 12 cells in a map 10 wide give one finding at
// cell 11 that counts 2. It is an error, unlike kShortRow, because cells that were written are
// lost.
inline constexpr CheckRule kExtraCells{
    "cases-en-trop", Severity::kError, "Cases en trop",
    "Une rangée a plus de cases que la largeur de la carte : l'éditeur abandonne celles qui "
    "dépassent.",
    "Supprimez les cases en trop, ou élargissez la carte (Width)."};
// Raised once for the whole map, after the last row, since the total is not known before. Rows
// beyond the height are not judged for their width.
inline constexpr CheckRule kExtraRows{
    "rangees-en-trop", Severity::kError, "Rangées en trop",
    "Le fichier a plus de rangées que la hauteur de la carte : l'éditeur abandonne celles qui "
    "dépassent.",
    "Supprimez les rangées en trop, ou agrandissez la carte (Height)."};
// Found by comparing the number written with the number stored: a column of 40000 becomes 40000 -
// 65536 = -25536 in a signed 16-bit field. ReadOnly does not come under this rule, as judgeNumber
// gives it a test of its own.
inline constexpr CheckRule kCutNumber{
    "nombre-coupe", Severity::kError, "Nombre coupé",
    "Un nombre (objectif, passage) ne tient pas dans les 16 bits où l'éditeur le garde : il le "
    "lit coupé, et l'écrit ainsi.",
    "Donnez un nombre qui tienne sur 16 bits."};
// Judged on the coordinates of the finished map, not on the text of the file. An absent passage,
// read as (0, 0), gets kNoGateway and not this rule, even in a map without cells.
inline constexpr CheckRule kGatewayOutside{
    "passage-hors-carte", Severity::kError, "Passage hors de la carte",
    "Le passage du mineur est hors de la carte : aucune case ne reçoit le mineur.",
    "Placez le passage (<Gateways>, colonne et rangée comptées de 0) dans la carte."};
// What the editor fills in or reads in its own way.
inline constexpr CheckRule kShortRow{
    "rangee-courte", Severity::kWarning, "Rangée courte",
    "Une rangée a moins de cases que la largeur de la carte : l'éditeur laisse les autres "
    "vides.",
    "Complétez la rangée ; une case vide s'écrit avec des espaces."};
// Judged only when <Data> is there. Three rows in a map 5 high give one finding at row 4 that
// counts 2.
inline constexpr CheckRule kMissingRows{
    "rangees-absentes", Severity::kWarning, "Rangées absentes",
    "Le fichier a moins de rangées que la hauteur de la carte : les cases manquantes sont "
    "vides.",
    "Ajoutez les rangées manquantes, ou réduisez la hauteur (Height)."};
// Means that the element itself is missing. A <Data> that is there but empty leads to kMissingRows
// instead, unless the height is 0.
inline constexpr CheckRule kNoData{
    "data-absent", Severity::kWarning, "Élément <Data> absent",
    "La carte n'a pas d'élément <Data> : toutes ses cases sont vides.",
    "Ajoutez un élément <Data>, avec une rangée entre guillemets par ligne."};
// The test is for a null attribute, so Name="" counts as given and raises nothing.
inline constexpr CheckRule kNoName{"nom-absent", Severity::kWarning, "Nom absent",
                                   "L'élément <Map> n'a pas d'attribut Name : le nom de la carte "
                                   "est vide.",
                                   "Donnez un nom à la carte (attribut Name de <Map>)."};
// An attribute that is there but does not hold a number falls under kNotWholeNumber. When it is
// missing, judgeNumber stops at this finding and tests nothing more.
inline constexpr CheckRule kMissingNumber{
    "nombre-absent", Severity::kWarning, "Nombre absent",
    "Un attribut numérique (Width, Height, ReadOnly, Gather...) manque : l'éditeur le lit "
    "comme 0.",
    "Écrivez l'attribut avec sa valeur."};
// Can come with a second finding on the same attribute, as judgeNumber goes on with the value it
// could read: ReadOnly="2x" is not a whole number, and its 2 is neither 0 nor 1.
inline constexpr CheckRule kNotWholeNumber{
    "nombre-invalide", Severity::kWarning, "Nombre invalide",
    "Un attribut numérique est suivi de texte, ou n'est pas un nombre : le message dit ce que "
    "l'éditeur lit.",
    "Écrivez un nombre entier seul, en chiffres décimaux."};
// Takes the place of kCutNumber for ReadOnly: a 2 stored as 1 differs from what is written, though
// not for want of bits.
inline constexpr CheckRule kReadOnlyValue{
    "lecture-seule", Severity::kWarning, "Valeur de ReadOnly",
    "ReadOnly vaut autre chose que 0 ou 1 : l'éditeur le lit comme 1.",
    "Donnez à ReadOnly la valeur 0 ou 1."};
// Serves two cases that differ by place: without <Gateways> the finding is at <Map>, and without a
// quoted passage it is at <Gateways>.
inline constexpr CheckRule kNoGateway{
    "passage-absent", Severity::kWarning, "Passage absent",
    "La carte n'a pas d'élément <Gateways>, ou pas de passage entre guillemets dedans : le "
    "mineur part de la case (0, 0).",
    "Ajoutez le passage dans <Gateways>, entre guillemets : colonne et rangée, comptées de 0, "
    "séparées par une virgule."};
// Needs a passage between quotes. One piece or three raise it, as do two pieces when either is not
// a whole number; kCutNumber may be added for the same passage.
inline constexpr CheckRule kBadGateway{
    "passage-invalide", Severity::kWarning, "Passage invalide",
    "Le passage n'est pas fait de deux nombres séparés par une virgule : le message dit ce que "
    "l'éditeur lit.",
    "Écrivez le passage avec deux nombres, colonne et rangée comptées de 0, séparés par une "
    "virgule."};
// Raised at most once for a map: goalRead names the outermost of the three elements that is
// missing and places the finding at its parent. A <Goal> without Gather gets kMissingNumber
// instead.
inline constexpr CheckRule kNoGoal{
    "objectif-absent", Severity::kWarning, "Objectif absent",
    "La carte n'a pas d'élément <Infos>, <Goals> ou <Goal> : l'objectif de diamants est 0.",
    "Ajoutez l'objectif (attribut Gather de <Goal>, dans <Goals> de <Infos>)."};
// The four cases in brackets are the branches of gatewayCellRead. A cell that already holds the
// avatar's code raises nothing.
inline constexpr CheckRule kGatewayReplaced{
    "passage-remplace", Severity::kWarning, "Case du passage remplacée",
    "La case du passage contient autre chose que le mineur (un autre code, un code inconnu, "
    "une case vide, ou rien) : l'éditeur y met le mineur, et une sauvegarde l'écrit.",
    "Mettez le mineur (Avatar1) dans la case du passage, ou déplacez le passage."};
// What the reader passes over: the file says more than the editor reads.
inline constexpr CheckRule kDuplicateElement{
    "element-en-double", Severity::kWarning, "Élément en double",
    "Un élément est donné deux fois (un second <Map>, <Data>, <Gateways>, <Goals> ou <Goal>, "
    "une seconde <Infos> pour la même difficulté) : seul le premier est lu.",
    "Réunissez les deux éléments en un, ou supprimez celui qui est de trop."};
inline constexpr CheckRule kHiddenElement{
    "element-masque", Severity::kWarning, "Élément masqué",
    "Un commentaire ou un texte du même nom précède l'élément, et le lecteur le prend à sa "
    "place : l'élément n'est pas lu.",
    "Supprimez le commentaire ou le texte qui précède l'élément."};
// For text, judgeTopLevel raises it where the parser stopped, when that is short of the end of the
// source.
inline constexpr CheckRule kOutsideMap{
    "hors-de-map", Severity::kWarning, "Hors de <Map>",
    "Un élément à côté de <Map>, au premier niveau, n'est pas lu ; du texte à cet endroit "
    "arrête TinyXML, et la suite du fichier n'est pas lue.",
    "Mettez ce contenu dans <Map>, ou supprimez-le."};
inline constexpr CheckRule kCutText{
    "texte-coupe", Severity::kWarning, "Texte coupé",
    "Un commentaire, une section CDATA ou un élément dans <Data> ou <Gateways> est suivi de "
    "texte ou d'éléments : seul le texte qui le précède est lu.",
    "Retirez le commentaire, la section CDATA ou l'élément du texte."};
inline constexpr CheckRule kNulByte{
    "octet-nul", Severity::kWarning, "Octet nul",
    "Un octet nul suit le document : le lecteur termine le texte du fichier là, et ce qui suit "
    "n'est pas lu.",
    "Supprimez l'octet nul, et voyez comment le fichier a été écrit."};
// Remarks on the level.
inline constexpr CheckRule kFewDiamonds{
    "diamants-insuffisants", Severity::kNote, "Diamants insuffisants",
    "La carte a moins de diamants que l'objectif de diamants.",
    "Ajoutez des diamants, ou baissez l'objectif (attribut Gather de <Goal>)."};
// Placed at <Data>, or at <Map> when there is none, since a missing cell has no place of its own.
inline constexpr CheckRule kNoExit{"sortie-absente", Severity::kNote, "Sortie absente",
                                   "La carte n'a pas de sortie (Exit) : le mineur ne peut pas "
                                   "quitter le niveau.",
                                   "Placez une sortie (Exit) dans la carte."};
} // namespace rules

// A file the editor refuses: always an error, one rule for each reason.
CheckRule loadFailureRule(LoadFailure failure);

// Every rule, those of the refusals first.
const std::vector<CheckRule>& allCheckRules();
// The rule of that name; nullptr when there is none.
const CheckRule* findCheckRule(const std::string& name);

// The rule's help in Markdown, for viewers that show it (SARIF's help.markdown): its summary
// in bold, its description, then its advice, element names such as <Map> as code.
std::string ruleHelpMarkdown(const CheckRule& rule);
