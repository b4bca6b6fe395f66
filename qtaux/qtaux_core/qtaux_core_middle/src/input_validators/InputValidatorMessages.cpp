/*
 * Holds the validators' texts as a table of UTF-8 literals, one row for each message id and one
 * column for each language, and turns it into a list of Tr objects on first use. An id is nothing
 * but an index: its number picks the row, and the same number picks the finished Tr. Id::TooLong,
 * for example, is 1 and leads to the second row, whose English text is "Must be max %1 characters
 * long". The placeholders stay in the texts until a validator fills them with arg(), so that a
 * maximum of 128 gives "Must be max 128 characters long".
 */
#include "InputValidatorMessages.h"

#include <QMap>
#include <array>

namespace {

// Sizes both the language list and each row, so the two are read with one index. Adding a language
// means raising this number, naming the language in LanguageColumns and adding a text at the same
// position in each row. A row left one text short still compiles: its last pointer is null, and
// the language in the last column gets an empty string. A comma forgotten between two texts has a
// similar effect, because the compiler joins neighbouring literals and the later texts move one
// column to the left.
constexpr int LanguageCount = 10;

// Column order of the table below.
constexpr std::array<Tr::LanguageId, LanguageCount> LanguageColumns = {
    Tr::German,   Tr::English, Tr::Spanish, Tr::French,    Tr::Hungarian,
    Tr::Romanian, Tr::Russian, Tr::Turkish, Tr::Ukrainian, Tr::ChineseSimplified};

using Row = std::array<const char*, LanguageCount>;

// German, English, Spanish, French, Hungarian, Romanian, Russian, Turkish, Ukrainian, Chinese.
// One row per InputValidatorMessages::Id, in its order.
const Row Rows[] = {
    {"Muss mindestens %1 Zeichen enthalten", "Must be at least %1 characters",
     "Debe tener al menos %1 caracteres", "Doit contenir au moins %1 caractères",
     "Legalább %1 karakterből kell állnia", "Trebuie să aibă cel puțin %1 caractere",
     "Должно быть не менее %1 символов", "En az %1 karakter olmalıdır",
     "Має бути не менше %1 символів", "必须至少包含%1个字符"},
    {"Darf höchstens %1 Zeichen lang sein", "Must be max %1 characters long",
     "Debe tener como máximo %1 caracteres", "Doit contenir au maximum %1 caractères",
     "Legfeljebb %1 karakter hosszú lehet", "Trebuie să aibă maximum %1 caractere",
     "Должно быть не более %1 символов", "En fazla %1 karakter uzunluğunda olmalıdır",
     "Має бути максимум %1 символів", "最多包含%1个字符"},
    {"Das Feld muss zwischen %1 und %2 Zeichen lang sein",
     "Field must be between %1 and %2 characters long",
     "El campo debe tener entre %1 y %2 caracteres",
     "Le champ doit contenir entre %1 et %2 caractères",
     "A mező hossza %1 és %2 karakter között kell legyen",
     "Câmpul trebuie să aibă între %1 și %2 de caractere",
     "Поле должно иметь длину от %1 до %2 символов",
     "Alanın uzunluğu %1 ile %2 karakter arasında olmalıdır",
     "Поле має мати довжину від %1 до %2 символів", "字段长度必须介于 %1 到 %2 个字符之间"},
    {"Ungültiges E-Mail-Format", "Invalid email address format",
     "Formato de correo electrónico no válido", "Format d’adresse e-mail invalide",
     "Érvénytelen e-mail cím formátum", "Format de adresă de e-mail invalid",
     "Неверный формат адреса электронной почты", "Geçersiz e-posta adresi formatı",
     "Неправильний формат адреси електронної пошти", "无效的电子邮件地址格式"},
    {"Verwenden Sie im Hostnamen nur Buchstaben, Zahlen, Bindestriche und Punkte",
     "Use only letters, numbers, dashes and dots in the host name",
     "Use solo letras, números, guiones y puntos en el nombre de host",
     "Utilisez uniquement des lettres, des chiffres, des tirets et des points dans le nom "
     "d’hôte",
     "A gazdanévben csak betűk, számok, kötőjelek és pontok használhatók",
     "Folosiți doar litere, cifre, cratime și puncte în numele gazdei",
     "Используйте только буквы, цифры, дефисы и точки в имени хоста",
     "Ana bilgisayar adında yalnızca harfler, rakamlar, tireler ve noktalar kullanın",
     "Використовуйте в імені хоста лише літери, цифри, дефіси та крапки",
     "主机名中只能使用字母、数字、连字符和点"},
    {"Mehrere aufeinanderfolgende Punkte sind im Hostnamen nicht erlaubt",
     "Multiple consecutive dots are not allowed in the host name",
     "No se permiten varios puntos consecutivos en el nombre de host",
     "Les points consécutifs multiples ne sont pas autorisés dans le nom d’hôte",
     "Több egymást követő pont nem engedélyezett a gazdanévben",
     "Nu sunt permise mai multe puncte consecutive în numele gazdei",
     "Несколько последовательных точек не допускаются в имени хоста",
     "Ana bilgisayar adında ardışık birden fazla nokta kullanılamaz",
     "Кілька послідовних крапок не дозволені в імені хоста", "主机名中不允许出现多个连续的点"},
    {"Punkte am Anfang des Hostnamens sind nicht erlaubt",
     "Dots at the beginning of the host name are not allowed",
     "No se permiten puntos al principio del nombre de host",
     "Les points au début du nom d’hôte ne sont pas autorisés",
     "Pontok nem állhatnak a gazdanév elején",
     "Punctele la începutul numelui gazdei nu sunt permise",
     "Точки в начале имени хоста не допускаются",
     "Ana bilgisayar adının başında nokta kullanılamaz",
     "Крапки на початку імені хоста не дозволені", "主机名开头不允许使用点"},
    {"Punkte am Ende des Hostnamens sind nicht erlaubt",
     "Dots at the end of the host name are not allowed",
     "No se permiten puntos al final del nombre de host",
     "Les points à la fin du nom d’hôte ne sont pas autorisés",
     "Pontok nem állhatnak a gazdanév végén",
     "Punctele la sfârșitul numelui gazdei nu sunt permise",
     "Точки в конце имени хоста не допускаются",
     "Ana bilgisayar adının sonunda nokta kullanılamaz",
     "Крапки в кінці імені хоста не дозволені", "主机名末尾不允许使用点"},
    {"Verwenden Sie lateinische Buchstaben, Zahlen und Sonderzeichen",
     "Use Latin letters, numbers, and special characters",
     "Utilice letras latinas, números y caracteres especiales",
     "Utilisez des lettres latines, des chiffres et des caractères spéciaux",
     "Használjon latin betűket, számokat és speciális karaktereket",
     "Folosiți litere latine, cifre și caractere speciale",
     "Используйте латинские буквы, цифры и специальные символы",
     "Latin harfler, rakamlar ve özel karakterler kullanın",
     "Використовуйте латинські літери, цифри та спеціальні символи", "使用拉丁字母、数字和特殊字符"},
    {"Stärke", "Strength", "Robustez", "Solidité", "Erősség", "Tăria", "Надежность", "Güç",
     "Надійність", "强度"},
    {"Das Passwort muss zwischen %1 und %2 Zeichen lang sein. Es sollte eine Kombination aus "
     "Groß- und Kleinbuchstaben, Zahlen und Sonderzeichen enthalten.",
     "Password must be between %1 and %2 characters long. It should contain a mix of upper and "
     "lower case Latin letters, numbers, and special characters.",
     "La contraseña debe tener entre %1 y %2 caracteres. Debe contener una combinación de "
     "letras latinas mayúsculas y minúsculas, números y caracteres especiales.",
     "Le mot de passe doit contenir entre %1 et %2 caractères. Il doit inclure une combinaison "
     "de lettres latines majuscules et minuscules, de chiffres et de caractères spéciaux.",
     "A jelszó hossza %1 és %2 karakter között kell legyen. Tartalmaznia kell nagy- és kisbetűs "
     "latin betűket, számokat és speciális karaktereket.",
     "Parola trebuie să aibă între %1 și %2 de caractere. Trebuie să conțină o combinație de "
     "litere latine mari și mici, cifre și caractere speciale.",
     "Пароль должен быть от %1 до %2 символов. Он должен содержать комбинацию латинских букв "
     "верхнего и нижнего регистра, цифр и специальных символов.",
     "Parola %1 ile %2 karakter uzunluğunda olmalıdır. Büyük ve küçük Latin harfleri, sayılar "
     "ve özel karakterlerin karışımını içermelidir.",
     "Пароль має містити від %1 до %2 символів. Він повинен містити комбінацію латинських "
     "літер верхнього та нижнього регістру, цифр та спеціальних символів.",
     "密码长度必须为 %1 到 %2 个字符。应包含大小写拉丁字母、数字和特殊字符的组合。"},
    {"Verwenden Sie nur Zahlen", "Use numbers only", "Use solo números",
     "Utilisez uniquement des nombres", "Csak számokat használjon", "Folosiți doar numere",
     "Используйте только числа", "Yalnızca sayılar kullanın", "Використовуйте лише числа",
     "仅使用数字"},
    {"Die Portnummer muss zwischen 1 und 65535 liegen",
     "The port number must be between 1 and 65535",
     "El número de puerto debe estar entre 1 y 65535",
     "Le numéro de port doit être compris entre 1 et 65535",
     "A portszámnak 1 és 65535 között kell lennie",
     "Numărul portului trebuie să fie între 1 și 65535", "Номер порта должен быть от 1 до 65535",
     "Port numarası 1 ile 65535 arasında olmalıdır", "Номер порту має бути від 1 до 65535",
     "端口号必须在 1 到 65535 之间"},
    {"Verwenden Sie nur druckbare ASCII-Zeichen", "Use ASCII printable characters only",
     "Use solo caracteres ASCII imprimibles",
     "Utilisez uniquement des caractères ASCII imprimables",
     "Csak nyomtatható ASCII karaktereket használjon", "Folosiți doar caractere ASCII imprimabile",
     "Используйте только печатные ASCII-символы",
     "Yalnızca yazdırılabilir ASCII karakterleri kullanın",
     "Використовуйте лише друковані ASCII-символи", "仅使用可打印的 ASCII 字符"},
    {"Der Benutzername muss eindeutig sein, %1 bis %2 Zeichen lang und darf nur druckbare "
     "ASCII-Zeichen enthalten",
     "The username must be unique, %1 to %2 characters long, and contain only printable ASCII "
     "characters",
     "El nombre de usuario debe ser único, tener entre %1 y %2 caracteres y contener solo "
     "caracteres ASCII imprimibles",
     "Le nom d’utilisateur doit être unique, comporter entre %1 et %2 caractères et ne contenir "
     "que des caractères ASCII imprimables",
     "A felhasználónévnek egyedinek kell lennie, %1–%2 karakter hosszúságú, és csak "
     "nyomtatható ASCII karaktereket tartalmazhat",
     "Numele de utilizator trebuie să fie unic, să aibă între %1 și %2 de caractere și să "
     "conțină doar caractere ASCII imprimabile",
     "Имя пользователя должно быть уникальным, длиной от %1 до %2 символов и содержать только "
     "печатные символы ASCII",
     "Kullanıcı adı benzersiz olmalı, %1–%2 karakter uzunluğunda olmalı ve yalnızca "
     "yazdırılabilir ASCII karakterleri içermelidir",
     "Ім’я користувача має бути унікальним, довжиною від %1 до %2 символів і містити лише "
     "друковані ASCII-символи",
     "用户名必须唯一，长度为 %1 到 %2 个字符，并且只能包含可打印的 ASCII 字符"},
};

// Taken from the table itself, so it follows when a row is added or removed and the assertion
// below compares a real count with the enum.
constexpr int RowCount = int(sizeof(Rows) / sizeof(Rows[0]));
// UserNameRequirements has to remain the last id for this to work: it is 14, which calls for 15
// rows. An id appended behind it must take its place here, or the assertion would pass without a
// row for the new id. Only the number of rows is checked. Two rows in the wrong order compile and
// give each id the other's text, so a new row belongs at the same position as its id.
static_assert(RowCount == int(InputValidatorMessages::Id::UserNameRequirements) + 1,
              "one row per message id");

// Appends one Tr for each row in table order, which is what makes the list position equal to the
// id. Skipping or sorting rows here would shift the texts of the ids that follow.
QList<Tr> buildTrs()
{
    QList<Tr> trs;
    trs.reserve(RowCount);
    for (const Row& row : Rows) {
        // A fresh map for each row, so that no text of the previous message can remain under a
        // language.
        QMap<Tr::LanguageId, QString> texts;
        // Column i of the row belongs to entry i of LanguageColumns: column 0 is stored under
        // German, column 1 under English, column 9 under simplified Chinese. The bytes are decoded
        // as UTF-8, so the literals must be compiled as UTF-8 too; reading them as Latin-1 would
        // turn each "ü" into two characters.
        for (int i = 0; i < LanguageCount; ++i)
            texts.insert(LanguageColumns[i], QString::fromUtf8(row[i]));
        trs.append(Tr(texts));
    }
    return trs;
}

}  // namespace

// Hands out a reference into a list that lives until the program ends, so a caller may keep it
// without copying. The Tr holds the message in all ten languages; text() in the header then picks
// the one to display.
const Tr& InputValidatorMessages::tr(Id id)
{
    // Built by the first call and shared by the later ones. C++ guarantees that this
    // initialisation runs once even when several threads make the first call together, and since
    // the list is const afterwards, looking up a message does not change it.
    static const QList<Tr> trs = buildTrs();
    // The id must be one of the enumerators, because at() requires an index inside the list and
    // offers no fallback text for others.
    return trs.at(int(id));
}
