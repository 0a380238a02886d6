// Runs in the page. Each function reads one style sheet's text through the engine's own CSS
// parser and returns its meaning as lines, so that two sheets can be compared line by line.

// Every rule in order, with its conditions; each declaration block as the engine holds it:
// longhands (a shorthand is its longhands in place, the later of two declarations of a
// property is the one kept) with value and priority. No rules are merged and nothing is
// folded back into shorthands.
// A value the engine keeps as written (a custom property's, one holding var()) is compared
// as its tokens are: blanks around it are no part of it to a browser that follows today's
// CSS syntax (this engine may still keep them), and a run of blanks outside strings is one.
function Blanks(value) {
    let out = '';
    let quote = '';
    for (let i = 0; i < value.length; ++i) {
        const c = value[i];
        if (quote) {
            out += c;
            if (c === '\\')
                out += value[++i] ?? '';
            else if (c === quote)
                quote = '';
        } else if (/\s/.test(c)) {
            if (!out.endsWith(' '))
                out += ' ';
        } else {
            if (c === '"' || c === "'")
                quote = c;
            out += c;
        }
    }
    return out.trim();
}

function DumpRules(rules) {
    const out = [];
    // The order of a block's declarations matters only between a logical property and a
    // physical one that may map to the same box side (margin-inline-end and margin-right):
    // the later one wins. So the declarations are listed sorted, and the order is given
    // for each group of names that could meet that way (side words taken out), where the
    // group holds both kinds.
    const sides = new Set(['top', 'right', 'bottom', 'left', 'inline', 'block', 'start', 'end',
                           'x', 'y', 'width', 'height', 'size', 'inset']);
    const logical = new Set(['inline', 'block', 'start', 'end']);
    const block = (style, pad) => {
        let pending = false;
        const lines = [];
        const groups = new Map();
        for (let i = 0; i < style.length; ++i) {
            const name = style.item(i);
            const raw = style.getPropertyValue(name);
            const value = Blanks(raw);
            const priority = style.getPropertyPriority(name);
            // A longhand of a shorthand that holds var() has no value of its own until the
            // page is laid out: the shorthand's text is what it means.
            if (raw === '' && !name.startsWith('--'))
                pending = true;
            lines.push(`${pad}${name}: ${value}${priority ? ' !' + priority : ''}`);
            if (name.startsWith('--'))
                continue;
            const words = name.replace(/^-[a-z]+-/, '').split('-');
            const key = words.filter((w) => !sides.has(w)).join('-');
            const group = groups.get(key) ?? { names: [], logical: false, physical: false };
            group.names.push(name);
            if (words.some((w) => logical.has(w)))
                group.logical = true;
            else if (words.some((w) => sides.has(w)))
                group.physical = true;
            groups.set(key, group);
        }
        out.push(...lines.sort());
        for (const [key, group] of [...groups].sort())
            if (group.logical && group.physical)
                out.push(`${pad}(order of ${key || 'sizes and insets'}) ${group.names.join(' < ')}`);
        // Custom properties are left out: compared above, blanks aside.
        if (pending)
            out.push(`${pad}(as written) ` + style.cssText.split(/;\s*(?=-?[A-Za-z-]+:)/)
                .filter((part) => !part.startsWith('--')).map(Blanks).join('; '));
    };
    const walk = (rules, pad) => {
        for (const rule of rules) {
            const head = rule.cssText.split('{')[0].trim();
            if (rule.style === undefined && rule.cssRules === undefined) {
                out.push(pad + rule.cssText);
                continue;
            }
            // A comment in a rule's prelude is nothing to the rule; this engine may keep it.
            const prelude = Blanks((rule.selectorText ?? rule.keyText ?? head).replace(/\/\*[^]*?\*\//g, ' '));
            out.push(`${pad}${rule.constructor.name} ${prelude} {`);
            if (rule.style !== undefined)
                block(rule.style, pad + '  ');
            if (rule.cssRules !== undefined)
                walk(rule.cssRules, pad + '  ');
            out.push(pad + '}');
        }
    };
    walk(rules, '');
    return out;
}

function vemoraRules(text) {
    const element = document.createElement('style');
    element.textContent = text;
    document.head.appendChild(element);
    const out = DumpRules(element.sheet.cssRules);
    element.remove();
    return out;
}

// The rules of every style element of the loaded document, in document order (HTML, SVG
// and XML alike, as the engine parsed the markup); a linked sheet is named by its address.
function vemoraDocumentRules() {
    const out = [];
    for (const sheet of document.styleSheets) {
        const owner = sheet.ownerNode;
        if (owner && owner.localName === 'style') {
            out.push(`<style${sheet.media.length ? ' media="' + sheet.media.mediaText + '"' : ''}>`);
            out.push(...DumpRules(sheet.cssRules).map((line) => '  ' + line));
        } else {
            out.push(`linked ${owner ? owner.getAttribute('href') : sheet.href}`);
        }
    }
    return out;
}

// The computed style of every element of the page, and of its generated boxes, with the
// sheet added after the page's own styles.
function vemoraComputed(text) {
    const out = [];
    const element = document.createElement('style');
    element.textContent = text;
    document.head.appendChild(element);
    const elements = document.body.querySelectorAll('*');
    for (let n = 0; n < elements.length; ++n) {
        const target = elements[n];
        for (const pseudo of [null, '::before', '::after', '::marker', '::placeholder', '::file-selector-button']) {
            const style = getComputedStyle(target, pseudo);
            const where = `${n} <${target.localName}${target.id ? '#' + target.id : ''}>${pseudo ?? ''}`;
            for (let i = 0; i < style.length; ++i)
                out.push(`${where} ${style.item(i)}: ${style.getPropertyValue(style.item(i))}`);
        }
    }
    element.remove();
    return out;
}
