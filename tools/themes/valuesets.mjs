// The value sets: lists of values the property themes link to and the Sets page shows.
// Units, colours and types come from mdn-data; sample numbers and font stacks are ours.
// Sets stay flat lists of values: a value inside a group would be neither checked nor
// applied when the set hangs below a property.

import { node } from './themefile.mjs';

const v = (name, values = '') => node('value', name, [], values);

// Which data type of the property grammar links to which value set. A type missing here is
// expanded through its own grammar (keywords), or, when it has none, gives no value.
export const TYPE_LINKS = {
    'length': 'length', 'length-percentage': 'length-percentage', 'percentage': 'percentage',
    'number': 'number', 'integer': 'integer', 'x': 'number', 'y': 'number',
    'alpha-value': 'alpha-value', 'opacity-value': 'alpha-value',
    'color': 'color', 'paint': 'color',
    'angle': 'angle', 'angle-percentage': 'angle', 'hue': 'angle',
    'time': 'time', 'time-percentage': 'time',
    'resolution': 'resolution', 'frequency': 'frequency', 'frequency-percentage': 'frequency',
    'flex': 'flex', 'image': 'image', 'gradient': 'image', 'url': 'url', 'string': 'string',
    'ratio': 'ratio', 'easing-function': 'easing-function',
    'transform-function': 'transform-function', 'transform-list': 'transform-function',
    'filter-function': 'filter-function', 'filter-value-list': 'filter-function',
    'basic-shape': 'basic-shape', 'shape': 'basic-shape',
    'counter-style': 'counter-style', 'counter-style-name': 'counter-style',
    'family-name': 'fonts', 'generic-family': 'fonts',
};

const LENGTH_UNITS = ['px', 'em', 'rem', 'ex', 'ch', 'cap', 'ic', 'lh', 'rlh',
    'vw', 'vh', 'vmin', 'vmax', 'svw', 'svh', 'lvw', 'lvh', 'dvw', 'dvh', 'vi', 'vb',
    'cqw', 'cqh', 'cqi', 'cqb', 'cqmin', 'cqmax', 'cm', 'mm', 'Q', 'in', 'pt', 'pc'];
const PERCENTAGES = ['0%', '10%', '25%', '33.333%', '50%', '66.667%', '75%', '100%'];

// Sample stacks: a family the user may have, its usual stand-ins, and the generic family.
const FONT_STACKS = [
    'Arial, Helvetica, sans-serif',
    '"Helvetica Neue", Helvetica, Arial, sans-serif',
    'Verdana, Geneva, sans-serif',
    'Tahoma, Verdana, sans-serif',
    '"Trebuchet MS", Helvetica, sans-serif',
    '"DejaVu Sans", "Liberation Sans", Arial, sans-serif',
    '"Noto Sans", "Open Sans", Roboto, sans-serif',
    'system-ui, -apple-system, "Segoe UI", Roboto, Ubuntu, Cantarell, sans-serif',
    'Georgia, "Times New Roman", Times, serif',
    '"Times New Roman", Times, serif',
    '"Palatino Linotype", Palatino, "Book Antiqua", serif',
    '"DejaVu Serif", "Liberation Serif", Georgia, serif',
    '"Noto Serif", Georgia, serif',
    '"Courier New", Courier, monospace',
    '"DejaVu Sans Mono", "Liberation Mono", monospace',
    'Consolas, Menlo, Monaco, "Liberation Mono", monospace',
    'ui-monospace, SFMono-Regular, Menlo, Consolas, monospace',
    '"Comic Sans MS", "Comic Neue", cursive',
    'Impact, "Arial Black", fantasy',
];

const COUNTER_STYLES = ['disc', 'circle', 'square', 'disclosure-open', 'disclosure-closed',
    'decimal', 'decimal-leading-zero', 'lower-roman', 'upper-roman', 'lower-alpha', 'upper-alpha',
    'lower-latin', 'upper-latin', 'lower-greek', 'arabic-indic', 'armenian', 'bengali', 'cjk-decimal',
    'cjk-earthly-branch', 'cjk-heavenly-stem', 'devanagari', 'georgian', 'gujarati', 'gurmukhi',
    'hebrew', 'hiragana', 'hiragana-iroha', 'japanese-formal', 'japanese-informal', 'kannada',
    'katakana', 'katakana-iroha', 'khmer', 'korean-hangul-formal', 'lao', 'lower-armenian',
    'malayalam', 'mongolian', 'myanmar', 'oriya', 'persian', 'simp-chinese-formal',
    'simp-chinese-informal', 'tamil', 'telugu', 'thai', 'tibetan', 'trad-chinese-formal',
    'trad-chinese-informal', 'upper-armenian', 'ethiopic-numeric'];

export const GLOBAL_KEYWORDS = ['inherit', 'initial', 'unset', 'revert', 'revert-layer'];

function keywordsOf(syntax)
{
    return syntax.split('|').map(s => s.trim()).filter(s => /^[A-Za-z-]+$/.test(s));
}

export function buildValueSets(mdn)
{
    const syn = mdn.syntaxes;
    const lengths = ['0', ...LENGTH_UNITS.map(u => `1${u}`)];
    const generic = ['serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui',
        'ui-serif', 'ui-sans-serif', 'ui-monospace', 'ui-rounded', 'math', 'emoji', 'fangsong'];
    for (const k of [...keywordsOf(syn['generic-complete'].syntax), ...keywordsOf(syn['generic-incomplete'].syntax)]) {
        if (!generic.includes(k)) generic.push(k);
    }
    const timeUnits = Object.keys(mdn.units);
    const sets = {
        'length': [...lengths.map(x => v(x)), v('calc()'), v('min()'), v('max()'), v('clamp()')],
        'percentage': PERCENTAGES.map(x => v(x)),
        'length-percentage': [...lengths.map(x => v(x)), ...PERCENTAGES.map(x => v(x)), v('calc()'),
                              v('min()'), v('max()'), v('clamp()')],
        'number': ['0', '0.25', '0.5', '0.75', '1', '1.25', '1.5', '2', '3'].map(x => v(x)),
        'integer': ['0', '1', '2', '3', '4', '5', '10', '100', '-1'].map(x => v(x)),
        'alpha-value': ['0', '0.25', '0.5', '0.75', '1', '50%'].map(x => v(x)),
        'color': [v('currentcolor'), v('transparent'),
                  ...keywordsOf(syn['named-color'].syntax).filter(c => c !== 'transparent').map(x => v(x)),
                  v('#000000'), v('#ffffff'), v('rgb(0 0 0)'), v('rgb(0 0 0 / 50%)'), v('hsl(0 100% 50%)'),
                  v('hwb(0 0% 0%)'), v('oklch(70% 0.15 250)'), v('oklab(70% 0 0)'), v('lab(50% 40 60)'),
                  v('lch(50% 70 40)'), v('color(display-p3 1 0 0)'), v('color-mix(in srgb, red, blue)'),
                  v('light-dark(black, white)'), v('Canvas', 'system-colors')],
        'system-colors': [...keywordsOf(syn['system-color'].syntax), ...keywordsOf(syn['deprecated-system-color'].syntax)]
            .map(x => v(x)),
        'angle': ['0deg', '45deg', '90deg', '135deg', '180deg', '270deg', '360deg', '0.25turn', '0.5turn',
                  '1turn', '1rad', '100grad'].filter(x => timeUnits.includes(x.replace(/^[0-9.]+/, ''))).map(x => v(x)),
        'time': ['0s', '100ms', '150ms', '200ms', '250ms', '300ms', '0.5s', '1s', '2s', '5s'].map(x => v(x)),
        'resolution': ['1x', '2x', '3x', '1dppx', '2dppx', '96dpi', '192dpi', '38dpcm'].map(x => v(x)),
        'frequency': ['1Hz', '440Hz', '1kHz'].map(x => v(x)),
        'flex': ['1fr', '2fr', '3fr', '0.5fr'].map(x => v(x)),
        'image': ['url("")', 'linear-gradient(to bottom, white, black)', 'linear-gradient(45deg, red, blue)',
                  'radial-gradient(circle, white, black)', 'conic-gradient(red, yellow, green, blue, red)',
                  'repeating-linear-gradient(45deg, black 0 10px, white 10px 20px)',
                  'repeating-radial-gradient(circle, black 0 5px, white 5px 10px)',
                  'image-set("a.png" 1x, "a-2x.png" 2x)', 'cross-fade(url("a.png") 50%, url("b.png"))']
            .map(x => v(x)),
        'url': [v('url("")')],
        'string': ['""', '" "', '"\\201C"', '"\\2022"'].map(x => v(x)),
        'ratio': ['1', '1/1', '4/3', '3/2', '16/9', '21/9', '9/16'].map(x => v(x)),
        'easing-function': ['linear', 'ease', 'ease-in', 'ease-out', 'ease-in-out', 'step-start', 'step-end',
                            'cubic-bezier(0.25, 0.1, 0.25, 1)', 'steps(4, end)', 'linear(0, 0.25, 1)'].map(x => v(x)),
        'transform-function': ['translate(0, 0)', 'translateX(0)', 'translateY(0)', 'translateZ(0)',
                               'translate3d(0, 0, 0)', 'scale(1)', 'scaleX(1)', 'scaleY(1)', 'scale3d(1, 1, 1)',
                               'rotate(0deg)', 'rotateX(0deg)', 'rotateY(0deg)', 'rotateZ(0deg)',
                               'rotate3d(0, 0, 1, 0deg)', 'skew(0deg, 0deg)', 'skewX(0deg)', 'skewY(0deg)',
                               'matrix(1, 0, 0, 1, 0, 0)', 'perspective(500px)'].map(x => v(x)),
        'filter-function': ['blur(2px)', 'brightness(1.2)', 'contrast(1.2)', 'drop-shadow(2px 2px 2px gray)',
                            'grayscale(100%)', 'hue-rotate(90deg)', 'invert(100%)', 'opacity(50%)',
                            'saturate(2)', 'sepia(100%)', 'url("#filter")'].map(x => v(x)),
        'basic-shape': ['inset(10px)', 'inset(10px round 5px)', 'circle(50%)', 'circle(50% at 50% 50%)',
                        'ellipse(50% 40%)', 'polygon(50% 0, 100% 100%, 0 100%)', 'path("M 0 0 L 10 10")',
                        'rect(0 100% 100% 0)', 'xywh(0 0 100% 100%)'].map(x => v(x)),
        'counter-style': COUNTER_STYLES.map(x => v(x)),
        'fonts': [...generic.map(x => v(x)), ...FONT_STACKS.map(x => v(x))],
        'global': GLOBAL_KEYWORDS.map(x => v(x)),
        'functions': ['url("")', 'var(--name)', 'var(--name, fallback)', 'calc(100% - 10px)', 'min(100%, 40em)',
                      'max(1rem, 2vw)', 'clamp(1rem, 2.5vw, 2rem)', 'env(safe-area-inset-top)', 'attr(data-label)',
                      'counter(item)', 'counters(item, ".")', 'rgb(0 0 0)', 'hsl(0 100% 50%)',
                      'linear-gradient(to bottom, white, black)', 'fit-content(20em)', 'minmax(10em, 1fr)',
                      'repeat(3, 1fr)', 'repeat(auto-fill, minmax(10em, 1fr))', 'cubic-bezier(0.25, 0.1, 0.25, 1)',
                      'steps(4, end)', 'translate(0, 0)', 'rotate(0deg)', 'scale(1)', 'blur(2px)', 'format("woff2")',
                      'local("Arial")'].map(x => v(x)),
    };
    // The angle filter above keeps only units mdn-data knows; a unit dropped there would be
    // a silent change of the set, so say it.
    if (sets.angle.length !== 12) throw new Error('angle units missing from mdn-data units');
    return sets;
}

export const VALUE_SET_ORDER = ['length', 'percentage', 'length-percentage', 'number', 'integer', 'alpha-value',
    'color', 'system-colors', 'angle', 'time', 'resolution', 'frequency', 'flex', 'ratio', 'fonts', 'string', 'url',
    'image', 'easing-function', 'transform-function', 'filter-function', 'basic-shape', 'counter-style',
    'functions', 'global'];
